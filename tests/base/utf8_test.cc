// The one UTF-8 reader: well-formed sequences of every length, and each kind
// of malformed byte read as one step of its own.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace trimbay {
namespace {

TEST(Utf8, ReadsWellFormedSequencesAndStepsOverMalformedBytesOneByOne) {
  struct Case {
    std::string text;
    std::vector<std::int32_t> points;  // -1: a malformed byte
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"\xC5\x81", {0x141}},                   // Ł
      {"\xE2\x82\xAC", {0x20AC}},              // €
      {"\xEF\xBC\xA1", {0xFF21}},              // full-width A
      {"\xF0\x9F\x98\x80", {0x1F600}},         // an emoji
      {"\xC0\xAF", {-1, -1}},                  // overlong /
      {"\xE0\x80\xAF", {-1, -1, -1}},          // overlong, three bytes
      {"\xED\xA0\x80", {-1, -1, -1}},          // a surrogate
      {"\xF4\x90\x80\x80", {-1, -1, -1, -1}},  // above U+10FFFF
      {"\xE2\x82", {-1, -1}},                  // cut short
      {"\x80z", {-1, 'z'}},                    // a stray continuation
      {"\xC5\x81\xFF\xE2\x82\xAC", {0x141, -1, 0x20AC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.points, codePoints(c.text, -1)) << testing::PrintToString(c.text);
  }
  EXPECT_EQ((std::vector<std::int32_t>{0xFFFD, 'a'}), codePoints("\xFF"
                                                                 "a"));
}

TEST(Utf8, WritesCodePointsBackAndNoScalarValueAsTheReplacementCharacter) {
  for (const char* text : {"", "plain", "Łódź", "Việt Nam", "€ 5", "\xF0\x9F\x8E\xAC"}) {
    EXPECT_EQ(text, utf8Text(codePoints(text))) << text;
  }
  EXPECT_EQ("\uFFFD\uFFFD\uFFFDa", utf8Text({0xD800, 0x110000, -1, 'a'}));
}

}  // namespace
}  // namespace trimbay
