/*
 * Builds the document by appending to one string, while a stack of open levels holds what is
 * needed to place commas and to name a bad value. Keys and values pass through beforeValue()
 * before they write anything. A failure does not stop the writer: later calls still append, so the
 * text is usable only if failed() is false at the end.
 */
#include "report/json_writer.h"

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace trimbay {

// A member is counted once, at its key; the flag then lets its value through with no comma. For
// two members the count is 0 at the first key and 1 at the second, which gets the comma.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!levels_.empty()) {
    if (levels_.back().count > 0) out_ += ',';
    ++levels_.back().count;
  }
}

void JsonWriter::open(char bracket) {
  // Must run before the push, so that the comma and the count go to the parent and not to the new
  // level.
  beforeValue();
  out_ += bracket;
  levels_.push_back({bracket == '[', 0, {}});
}

void JsonWriter::close(char bracket) {
  out_ += bracket;
  levels_.pop_back();
}

void JsonWriter::fail(double value) {
  // Only the first bad value is reported.
  if (failed_) return;
  failed_ = true;
  std::string path;
  for (const Level& level : levels_) {
    if (level.array) {
      // The failing element has already been counted, so the third one, with a count of 3, is [2].
      path += '[' + std::to_string(level.count - 1) + ']';
    } else {
      if (!path.empty()) path += '.';
      path += level.key;
    }
  }
  failure_ = path + " is " + (std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name) {
  beforeValue();
  out_ += '"';
  appendJsonStringBody(out_, name);
  out_ += "\":";
  afterKey_ = true;
  // Kept only to build the path in fail().
  if (!levels_.empty()) levels_.back().key = name;
}

void JsonWriter::number(double value) {
  beforeValue();
  if (!std::isfinite(value)) {
    fail(value);
    return;
  }
  // The longest shortest form of a double, such as -2.2250738585072014e-308, takes 24 characters.
  char buffer[32];
  // Whole values that a double holds exactly (below 2^53) are written in plain
  // digits, as a reader expects a count of seconds or pixels: 100000, never
  // 1e+05. Zero keeps its sign through the shortest form.
  constexpr double kExactWhole = 9007199254740992.0;  // 2^53
  std::to_chars_result written{};
  // The bound is tested before the cast, which keeps the value well inside the range of
  // std::int64_t.
  if (value != 0 && std::fabs(value) < kExactWhole && std::trunc(value) == value) {
    written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
  } else {
    written = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  if (written.ec != std::errc()) {
    failed_ = true;
    return;
  }
  out_.append(buffer, written.ptr);
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, ec == std::errc() ? end : buffer);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  out_ += '"';
  appendJsonStringBody(out_, text);
  out_ += '"';
}

void appendJsonStringBody(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const Utf8Step step = nextCodePoint(text, i); step.codePoint >= 0) {
          out.append(text.substr(i, step.length));
          i += step.length;
          // `i` is already past the whole sequence, so the shared increment below must be skipped.
          continue;
        } else {
          // Stands for one byte only: `i` moves on by one and decoding starts afresh there.
          out += "\xEF\xBF\xBD";
        }
    }
    ++i;
  }
}

}  // namespace trimbay
