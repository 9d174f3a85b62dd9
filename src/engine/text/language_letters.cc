/*
 * Maps letters both ways between languages and their marks, one code point at a time and with no
 * state kept between calls. From a marked letter, a switch on its lower-case form gives a bit set
 * of languages. From a plain letter, a per-language table gives the candidate letters, matched by
 * exact case. The two directions are written out separately and neither is derived from the other,
 * so a letter added to one does not appear in the other.
 */
#include "engine/text/language_letters.h"

#include <unicode/uchar.h>

#include <array>

namespace trimbay {

namespace {

// English has no constant here, so no set built from these holds its bit.
constexpr Languages kFr = languageBit(Language::french), kDe = languageBit(Language::german),
                    kEs = languageBit(Language::spanish), kPt = languageBit(Language::portuguese),
                    kPl = languageBit(Language::polish), kDa = languageBit(Language::danish),
                    kIs = languageBit(Language::icelandic), kTr = languageBit(Language::turkish),
                    kVi = languageBit(Language::vietnamese);

// A plain letter and the marked ones a language writes for it.
struct Marking {
  char32_t plain;
  // Each code point is a separate candidate, so "éèêë" is four spellings to try for one e. The
  // view points at a string literal, which lives as long as the program, so it can be handed out
  // freely.
  std::u32string_view marked;
};

// clang-format off
constexpr Marking kFrench[] = {
    {'a', U"àâ"}, {'c', U"ç"}, {'e', U"éèêë"}, {'i', U"îï"}, {'o', U"ô"}, {'u', U"ùûü"},
    {'A', U"ÀÂ"}, {'C', U"Ç"}, {'E', U"ÉÈÊË"}, {'I', U"ÎÏ"}, {'O', U"Ô"}, {'U', U"ÙÛÜ"}};
// B is the one key whose candidate has the other case: it gives the small ß, while b gives
// nothing.
constexpr Marking kGerman[] = {
    {'a', U"ä"}, {'o', U"ö"}, {'u', U"ü"}, {'A', U"Ä"}, {'O', U"Ö"}, {'U', U"Ü"}, {'B', U"ß"}};
constexpr Marking kSpanish[] = {
    {'a', U"á"}, {'e', U"é"}, {'i', U"í"}, {'o', U"ó"}, {'u', U"úü"}, {'n', U"ñ"},
    {'A', U"Á"}, {'E', U"É"}, {'I', U"Í"}, {'O', U"Ó"}, {'U', U"ÚÜ"}, {'N', U"Ñ"}};
constexpr Marking kPortuguese[] = {
    {'a', U"ãáâà"}, {'c', U"ç"}, {'e', U"éê"}, {'i', U"í"}, {'o', U"óôõ"}, {'u', U"ú"},
    {'A', U"ÃÁÂÀ"}, {'C', U"Ç"}, {'E', U"ÉÊ"}, {'I', U"Í"}, {'O', U"ÓÔÕ"}, {'U', U"Ú"}};
constexpr Marking kPolish[] = {
    {'a', U"ą"}, {'c', U"ć"}, {'e', U"ę"}, {'l', U"ł"}, {'n', U"ń"}, {'o', U"ó"}, {'s', U"ś"},
    {'z', U"żź"}, {'C', U"Ć"}, {'L', U"Ł"}, {'O', U"Ó"}, {'S', U"Ś"}, {'Z', U"ŻŹ"}};
constexpr Marking kDanish[] = {{'a', U"å"}, {'o', U"ø"}, {'A', U"Å"}, {'O', U"Ø"}};
// ð stands under both d and o, so a word read with either letter can reach it.
constexpr Marking kIcelandic[] = {
    {'a', U"á"}, {'d', U"ð"}, {'e', U"é"}, {'i', U"í"}, {'o', U"óöð"}, {'p', U"þ"}, {'u', U"ú"},
    {'y', U"ý"}, {'A', U"Á"}, {'E', U"É"}, {'I', U"Í"}, {'O', U"ÓÖ"}, {'P', U"Þ"}, {'U', U"Ú"}};
constexpr Marking kTurkish[] = {
    {'c', U"ç"}, {'g', U"ğ"}, {'i', U"ı"}, {'o', U"ö"}, {'s', U"ş"}, {'u', U"ü"},
    {'C', U"Ç"}, {'G', U"Ğ"}, {'I', U"İ"}, {'O', U"Ö"}, {'S', U"Ş"}, {'U', U"Ü"}};
// clang-format on

template <std::size_t n>
std::u32string_view lookUp(const Marking (&table)[n], std::int32_t c) {
  for (const Marking& m : table) {
    if (static_cast<std::int32_t>(m.plain) == c) return m.marked;
  }
  // An empty view means no candidates, as for x in French.
  return {};
}

}  // namespace

Languages writersOf(std::int32_t c) {
  // Tested before the switch because u_tolower turns İ into a plain i, which would fall to the
  // default and give 0.
  if (c == 0x0130) return kTr;                 // İ
  // The range holds both cases, so it needs no lowering.
  if (c >= 0x1EA0 && c <= 0x1EF9) return kVi;  // letters of two marks, and ỳ ỹ
  // Lowering lets one case serve both forms: É (0xC9) becomes 0xE9, and Ÿ (0x178) becomes 0xFF.
  // Letters must be single code points, since an e followed by a combining accent gives 0 for each
  // of the two.
  switch (u_tolower(c)) {
    case 0xE0:
      return kFr | kPt | kVi;  // à
    case 0xE1:
      return kEs | kPt | kIs | kVi;  // á
    // Turkish counts as a writer of â here, though kTurkish offers no candidate for a.
    case 0xE2:
      return kFr | kPt | kTr | kVi;  // â
    case 0xE3:
      return kPt | kVi;  // ã
    case 0xE4:
      return kDe;  // ä
    case 0xE5:
      return kDa;  // å
    case 0xE6:
      return kDa | kIs | kFr;  // æ
    case 0xE7:
      return kFr | kPt | kTr;  // ç
    case 0xE8:
      return kFr | kVi;  // è
    case 0xE9:
      return kFr | kEs | kPt | kIs | kVi | kDa;  // é
    case 0xEA:
      return kFr | kPt | kVi;  // ê
    case 0xEB:
      return kFr;  // ë
    case 0xEC:
      return kVi;  // ì
    case 0xED:
      return kEs | kPt | kIs | kVi;  // í
    case 0xEE:
      return kFr | kTr;  // î
    case 0xEF:
      return kFr;  // ï
    case 0xF0:
      return kIs;  // ð
    case 0xF1:
      return kEs;  // ñ
    case 0xF2:
      return kVi;  // ò
    case 0xF3:
      return kEs | kPt | kPl | kIs | kVi;  // ó
    case 0xF4:
      return kFr | kPt | kVi;  // ô
    case 0xF5:
      return kPt | kVi;  // õ
    case 0xF6:
      return kDe | kIs | kTr;  // ö
    case 0xF8:
      return kDa;  // ø
    case 0xF9:
      return kFr | kVi;  // ù
    case 0xFA:
      return kEs | kPt | kIs | kVi;  // ú
    case 0xFB:
      return kFr | kTr;  // û
    case 0xFC:
      return kDe | kEs | kTr | kFr;  // ü
    case 0xFD:
      return kIs | kVi;  // ý
    case 0xFE:
      return kIs;  // þ
    case 0xFF:
      return kFr;  // ÿ
    case 0xDF:
      return kDe;  // ß
    case 0x153:
      return kFr;  // œ
    case 0x103:
    case 0x111:
    case 0x129:
    case 0x169:
    case 0x1A1:
    case 0x1B0:
      return kVi;  // ă đ ĩ ũ ơ ư
    case 0x105:
    case 0x107:
    case 0x119:
    case 0x142:
    case 0x144:
    case 0x15B:
    case 0x17A:
    case 0x17C:
      return kPl;  // ą ć ę ł ń ś ź ż
    case 0x11F:
    case 0x131:
    case 0x15F:
      return kTr;  // ğ ı ş
    default:
      return 0;
  }
}

std::u32string_view markedLettersFor(Language language, std::int32_t c, bool first) {
  switch (language) {
    case Language::french:
      return lookUp(kFrench, c);
    case Language::german:
      return lookUp(kGerman, c);
    case Language::spanish:
      return lookUp(kSpanish, c);
    case Language::portuguese:
      return lookUp(kPortuguese, c);
    case Language::polish:
      return lookUp(kPolish, c);
    case Language::danish:
      return lookUp(kDanish, c);
    case Language::icelandic:
      return lookUp(kIcelandic, c);
    case Language::turkish:
      // A word read with a small i where Turkish writes İ (izmir).
      if (c == 'i' && first) return U"ıİ";
      // Reached for i inside a word, which gets ı alone, and for the other letters wherever they
      // stand.
      return lookUp(kTurkish, c);
    case Language::english:
    case Language::vietnamese:
      return {};
  }
  // Reached only for a value that no case names; the switch has no default.
  return {};
}

}  // namespace trimbay
