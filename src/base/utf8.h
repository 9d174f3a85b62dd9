// Reading UTF-8, one code point at a time, the same way everywhere text is
// read: recognisers' readings, reports, labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trimbay {

// One code point and the bytes it took.
struct Utf8Step {
  std::int32_t codePoint = -1;  // -1: the byte at `at` starts no well-formed sequence
  std::size_t length = 1;
};

// The code point at `text[at]` (at < text.size()). Only well-formed sequences
// count (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF);
// any other byte is one malformed step of its own.
inline Utf8Step nextCodePoint(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  auto continuation = [&](std::size_t k) {
    return at + k < text.size() && (byte(k) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) { return static_cast<std::int32_t>(byte(k) & 0x3F); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  if (lead >= 0xC2 && lead <= 0xDF && continuation(1)) {
    return {((lead & 0x1F) << 6) | bits(1), 2};
  }
  if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2)) {
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)) return {};
    return {((lead & 0x0F) << 12) | (bits(1) << 6) | bits(2), 3};
  }
  if (lead >= 0xF0 && lead <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
    const unsigned char second = byte(1);
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) return {};
    return {((lead & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3), 4};
  }
  return {};
}

// Every code point of `text`, a malformed byte as `malformed`.
inline std::vector<std::int32_t> codePoints(std::string_view text,
                                            std::int32_t malformed = 0xFFFD) {
  std::vector<std::int32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = nextCodePoint(text, i);
    points.push_back(step.codePoint < 0 ? malformed : step.codePoint);
    i += step.length;
  }
  return points;
}

// `points` written in UTF-8; a point that is no scalar value (a surrogate,
// or above U+10FFFF) as U+FFFD.
inline std::string utf8Text(const std::vector<std::int32_t>& points) {
  std::string text;
  for (std::int32_t c : points) {
    if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace trimbay
