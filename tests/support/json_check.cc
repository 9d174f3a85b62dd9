/*
 * Tells whether a text is exactly one JSON value, by recursive descent and without building
 * anything. The methods share the position at_ and move it past what they accept. A failed value
 * is not rewound, because one failure ends the whole check; take moves only on a match, so callers
 * can use it to probe.
 */
#include "support/json_check.h"

#include <cctype>

namespace trimbay::test {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool document() {
    skipSpace();
    if (!value(0)) return false;
    skipSpace();
    // Anything left after the value fails, so "{} x" is refused.
    return at_ == text_.size();
  }

 private:
  bool value(int depth) {
    // The limit bounds the recursion: the outermost value has depth 0, so 65 nested arrays pass if
    // the innermost is empty.
    if (depth > 64 || at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool object(int depth) {
    ++at_;
    skipSpace();
    if (take('}')) return true;
    do {
      skipSpace();
      if (!string()) return false;
      skipSpace();
      if (!take(':')) return false;
      skipSpace();
      // After a comma the loop demands another member, so {"a":1,} fails at the missing key.
      if (!value(depth + 1)) return false;
      skipSpace();
    } while (take(','));
    return take('}');
  }

  bool array(int depth) {
    ++at_;
    skipSpace();
    if (take(']')) return true;
    do {
      skipSpace();
      if (!value(depth + 1)) return false;
      skipSpace();
    } while (take(','));
    return take(']');
  }

  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      // As unsigned, the bytes of non-ASCII text are 0x80 or more and pass the control character
      // check below.
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        const char e = text_[at_++];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i) {
            if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_++]))) {
              return false;
            }
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      }
    }
    return false;
  }

  bool number() {
    take('-');
    // A leading zero stands alone: "01" stops after the 0, and the caller refuses the 1 left over.
    if (take('0')) {
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ > start;
  }

  bool word(std::string_view w) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal without reading
    // past it.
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

  // JSON allows these four characters as space; std::isspace would also take form feeds and
  // vertical tabs.
  void skipSpace() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool isJson(std::string_view text) { return Parser(text).document(); }

}  // namespace trimbay::test
