/*
 * Reads a report in two stages: Parser turns the whole text into a tree of Values, then the read
 * functions copy members out of the tree by name. A failure at any depth returns nothing and is
 * passed straight up, so the caller gets a complete report or none. Members that are not looked up
 * are ignored, whatever they hold.
 */
#include "report/report_reading.h"

#include <charconv>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace trimbay {

namespace {

// Declared first because arrays and objects hold Values in their turn.
struct Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<std::string, Value>>;
// All numbers are doubles, so whole numbers beyond 2^53 may lose their last digits. Objects keep
// their members in document order, duplicates included.
struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> content;
};

// A small recursive-descent JSON parser, strict about syntax.
class Parser {
 public:
  // Holds only a view, so the text must outlive the parser; parsed strings are copies.
  explicit Parser(std::string_view text) : text_(text) {}

  // Only white space may follow the value, so "{} x" is refused. The position is not reset, so a
  // parser serves for one document.
  std::optional<Value> document() {
    std::optional<Value> v = value(0);
    skipSpace();
    if (!v || at_ != text_.size()) return std::nullopt;
    return v;
  }

 private:
  std::optional<Value> value(int depth) {
    skipSpace();
    // The document is at depth 0 and each enclosing object or array adds one. Depth 32 is still
    // read and 33 refused, which bounds the recursion.
    if (depth > 32 || at_ >= text_.size()) return std::nullopt;
    switch (text_[at_]) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"': {
        std::optional<std::string> s = string();
        if (!s) return std::nullopt;
        return Value{std::move(*s)};
      }
      case 't':
        return word("true") ? std::optional<Value>(Value{true}) : std::nullopt;
      case 'f':
        return word("false") ? std::optional<Value>(Value{false}) : std::nullopt;
      case 'n':
        return word("null") ? std::optional<Value>(Value{nullptr}) : std::nullopt;
      default:
        // Any other character lands here, and number() refuses what does not start a number.
        return number();
    }
  }

  std::optional<Value> object(int depth) {
    // value() has already seen the opening brace, so it is skipped unchecked.
    ++at_;
    Object members;
    skipSpace();
    if (take('}')) return Value{std::move(members)};
    // A key must follow each comma, so {"a":1,} fails when string() finds the brace instead of a
    // quotation mark.
    do {
      skipSpace();
      std::optional<std::string> key = string();
      skipSpace();
      if (!key || !take(':')) return std::nullopt;
      std::optional<Value> v = value(depth + 1);
      if (!v) return std::nullopt;
      members.emplace_back(std::move(*key), std::move(*v));
      skipSpace();
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return Value{std::move(members)};
  }

  std::optional<Value> array(int depth) {
    ++at_;
    Array items;
    skipSpace();
    if (take(']')) return Value{std::move(items)};
    do {
      // After a trailing comma, as in [1,], this meets the bracket and fails.
      std::optional<Value> v = value(depth + 1);
      if (!v) return std::nullopt;
      items.push_back(std::move(*v));
      skipSpace();
    } while (take(','));
    if (!take(']')) return std::nullopt;
    return Value{std::move(items)};
  }

  // Expects the opening quotation mark and leaves the position just past the closing one. Text
  // that ends first gives nothing.
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return out;
      // JSON wants control characters escaped. The cast matters where char is signed: bytes of
      // 0x80 and up would be negative and be refused here too.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          // Checked first so that the pointers below stay within the text.
          if (at_ + 4 > text_.size()) return std::nullopt;
          auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
          // The conversion stops at the first character that is not a hex digit, so fewer than
          // four digits are caught by where it ended.
          if (ec != std::errc() || end != text_.data() + at_ + 4) return std::nullopt;
          at_ += 4;
          appendUtf8(out, code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Four hex digits reach at most 0xFFFF, so three bytes are enough. For example, 0xE9 takes the
  // middle branch and becomes 0xC3 0xA9.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {  // surrogates are kept as they are: the tool never writes them
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::optional<Value> number() {
    double v = 0;
    // from_chars ignores the locale, so the decimal separator is always a full stop. A number too
    // large for a double, such as 1e999, is an error.
    auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), v);
    if (ec != std::errc() || end == text_.data() + at_) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return Value{v};
  }

  bool word(std::string_view w) {
    // Near the end of the text substr gives a shorter piece, which cannot match. The position
    // moves only on a full match.
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  std::string_view text_;
  // The next unread byte; it never passes the end of the text.
  std::size_t at_ = 0;
};

// The first member named `key`.
const Value* member(const Object& object, std::string_view key) {
  // The pointer returned leads into the object, so it is good only while the parsed document
  // lives.
  for (const auto& [name, value] : object) {
    if (name == key) return &value;
  }
  return nullptr;
}

// Leaves `out` as it was when the member is missing or not a number.
bool readNumber(const Object& object, std::string_view key, double& out) {
  const Value* v = member(object, key);
  if (v == nullptr || !std::holds_alternative<double>(v->content)) return false;
  out = std::get<double>(v->content);
  return true;
}

// Gives null both for a missing member and for one that is not an array; a caller that must tell
// them apart asks member() first.
const Array* readArray(const Object& object, std::string_view key) {
  const Value* v = member(object, key);
  return v != nullptr ? std::get_if<Array>(&v->content) : nullptr;
}

std::optional<Face> readFace(const Value& value) {
  const Object* o = std::get_if<Object>(&value.content);
  Face f;
  // The null test has to come first: it ends the chain before `o` is dereferenced.
  if (o == nullptr || !readNumber(*o, "x", f.x) || !readNumber(*o, "y", f.y) ||
      !readNumber(*o, "w", f.w) || !readNumber(*o, "h", f.h) || !readNumber(*o, "mouth", f.mouth) ||
      !readNumber(*o, "lip", f.lip) || !readNumber(*o, "top", f.top) ||
      !readNumber(*o, "bottom", f.bottom) || !readNumber(*o, "conf", f.conf)) {
    return std::nullopt;
  }
  return f;
}

std::optional<TextLine> readLine(const Value& value) {
  const Object* o = std::get_if<Object>(&value.content);
  TextLine l;
  if (o == nullptr || !readNumber(*o, "x", l.x) || !readNumber(*o, "y", l.y) ||
      !readNumber(*o, "w", l.w) || !readNumber(*o, "h", l.h)) {
    return std::nullopt;
  }
  const Value* s = member(*o, "s");
  // Unlike the box, the text is checked apart, as readNumber takes numbers only.
  if (s == nullptr || !std::holds_alternative<std::string>(s->content)) return std::nullopt;
  l.s = std::get<std::string>(s->content);
  return l;
}

std::optional<Frame> readFrame(const Value& value) {
  const Object* o = std::get_if<Object>(&value.content);
  Frame frame;
  if (o == nullptr || !readNumber(*o, "t", frame.t)) return std::nullopt;
  const Array* faces = readArray(*o, "faces");
  if (faces == nullptr) return std::nullopt;
  for (const Value& v : *faces) {
    std::optional<Face> face = readFace(v);
    if (!face) return std::nullopt;
    frame.faces.push_back(*face);
  }
  // Absent text stays absent, while an empty array becomes a present, empty list. A null is
  // refused, since the member is there but is no array.
  if (member(*o, "text") != nullptr) {
    const Array* lines = readArray(*o, "text");
    if (lines == nullptr) return std::nullopt;
    frame.text.emplace();
    for (const Value& v : *lines) {
      std::optional<TextLine> line = readLine(v);
      if (!line) return std::nullopt;
      frame.text->push_back(std::move(*line));
    }
  }
  return frame;
}

}  // namespace

std::optional<Report> readReport(std::string_view json) {
  std::optional<Value> document = Parser(json).document();
  if (!document) return std::nullopt;
  const Object* o = std::get_if<Object>(&document->content);
  if (o == nullptr) return std::nullopt;
  Report report;
  // Read as doubles, the only form in which the parser keeps numbers, and converted below.
  double width = 0, height = 0;
  if (!readNumber(*o, "width", width) || !readNumber(*o, "height", height) ||
      !readNumber(*o, "fps", report.fps) || !readNumber(*o, "duration", report.duration)) {
    return std::nullopt;
  }
  constexpr double kLargest = 9e18;
  // Converting a double outside the range of std::int64_t is undefined; the limit lies just under
  // 2^63, about 9.22e18. Put as a negated "less than", the test would turn away a NaN as well.
  if (!(std::fabs(width) < kLargest && std::fabs(height) < kLargest)) return std::nullopt;
  // The cast drops any fraction: 1920.5 becomes 1920.
  report.width = static_cast<std::int64_t>(width);
  report.height = static_cast<std::int64_t>(height);
  const Array* frames = readArray(*o, "frames");
  const Array* cuts = readArray(*o, "cuts");
  // Both arrays must be present, though either may be empty.
  if (frames == nullptr || cuts == nullptr) return std::nullopt;
  // Frames, like the cuts below, keep the document's order; nothing here sorts them or checks
  // their times.
  for (const Value& v : *frames) {
    std::optional<Frame> frame = readFrame(v);
    if (!frame) return std::nullopt;
    report.frames.push_back(std::move(*frame));
  }
  for (const Value& v : *cuts) {
    if (!std::holds_alternative<double>(v.content)) return std::nullopt;
    report.cuts.push_back(std::get<double>(v.content));
  }
  return report;
}

}  // namespace trimbay
