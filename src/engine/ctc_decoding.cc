/*
 * Turns per-step class probabilities into one line of text with its confidence figures. decodeCtc
 * takes the best class of each step, lets a boosted space override it, and drops blanks and
 * repeats while joining the keys. The joined line then goes once through foldFullWidth, which
 * walks it with codePointAt. Nothing is kept between calls.
 */
#include "engine/ctc_decoding.h"

#include <cmath>
#include <limits>

namespace trimbay {

namespace {

// The code point at `text[i]` and the length of its UTF-8 sequence; malformed
// bytes read as themselves, one at a time.
std::pair<char32_t, std::size_t> codePointAt(const std::string& text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  auto continuation = [&](std::size_t k) {
    return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) { return static_cast<char32_t>(text[i + k] & 0x3F); };
  // Only three-byte sequences are decoded, since every code point folded below has that length: EF
  // BC A1 gives U+FF21, which folds to 'A'. Other bytes come back singly, at most 0xFF, and are
  // copied unchanged.
  if (lead >= 0xE0 && lead < 0xF0 && continuation(1) && continuation(2)) {
    return {(static_cast<char32_t>(lead & 0x0F) << 12) | (bits(1) << 6) | bits(2), 3};
  }
  return {lead, 1};
}

}  // namespace

std::string foldFullWidth(const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto [point, length] = codePointAt(text, i);
    if (point >= 0xFF01 && point <= 0xFF5E) {
      folded += static_cast<char>(point - 0xFF01 + 0x21);
    } else if (point == 0x3000) {
      folded += ' ';
    } else if (point == 0x3002) {
      folded += '.';
    } else if (point == 0x3001) {
      folded += ',';
    } else {
      folded.append(text, i, length);
    }
    i += length;
  }
  return folded;
}

DecodedLine decodeCtc(std::span<const float> probabilities, std::size_t steps, std::size_t classes,
                      const std::vector<std::string>& keys) {
  const std::size_t space = keys.size() + 1;
  DecodedLine line;
  double sum = 0;
  float weakest = std::numeric_limits<float>::quiet_NaN();
  std::size_t counted = 0;
  std::size_t previous = 0;
  // Checked before any read: each row must reach index `space`, so `classes` is at least
  // keys.size() + 2.
  if (probabilities.size() < steps * classes || space >= classes) {
    line.confidence = std::numeric_limits<float>::quiet_NaN();
    return line;
  }
  for (std::size_t t = 0; t < steps; ++t) {
    const float* p = probabilities.data() + t * classes;
    std::size_t best = 0;
    for (std::size_t k = 1; k < classes; ++k) {
      if (p[k] > p[best]) best = k;
    }
    bool added = false;
    // With a top probability of 0.9, a space above 0.03 wins, even over the blank.
    if (best != space && kSpaceBoost * p[space] > p[best]) {
      best = space;
      added = true;
    }
    // A blank resets `previous`, so A, blank, A gives "AA" while A, A gives "A".
    if (best != 0 && best != previous) {
      if (best == space) {
        if (!line.text.empty() && line.text.back() != ' ') line.text += ' ';
      } else {
        line.text += keys[best - 1];
      }
      if (!added) {
        sum += p[best];
        // Negated so that the first character replaces the initial NaN.
        if (!(p[best] >= weakest)) weakest = p[best];
        ++counted;
      }
    }
    previous = best;
  }
  while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
  line.text = foldFullWidth(line.text);
  line.confidence =
      counted > 0 ? static_cast<float>(sum / counted) : std::numeric_limits<float>::quiet_NaN();
  line.weakest = weakest;
  line.characters = counted;
  return line;
}

}  // namespace trimbay
