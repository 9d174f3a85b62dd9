// A small compact JSON writer. It writes tokens in the order it is told,
// separates them with commas itself, and refuses numbers JSON cannot carry:
// after a NaN or an infinity the document is marked failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trimbay {

class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // Starts an object member; the next value written is its value.
  void key(std::string_view name);
  // Shortest text that reads back to the same double; whole values carry no
  // fraction and negative zero is written as -0.
  void number(double value);
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();
  void string(std::string_view text);

  bool failed() const { return failed_; }
  // After a failure: which value could not be written and what it was, as
  // "frames[2].faces[0].conf is nan".
  const std::string& failure() const { return failure_; }
  const std::string& text() const { return out_; }

 private:
  void beforeValue();
  void open(char bracket);
  void close(char bracket);
  void fail(double value);

  // One entry per open object or array: how many members or elements it has
  // been given, and the key of an object's latest member.
  struct Level {
    bool array = false;
    std::size_t count = 0;
    std::string key;
  };

  std::string out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  bool failed_ = false;
  std::string failure_;
};

// Appends `text` as the body of a JSON string (without the quotation marks).
// Quotation mark, backslash, forward slash and control characters are escaped;
// other characters pass as UTF-8, and malformed UTF-8 becomes U+FFFD.
void appendJsonStringBody(std::string& out, std::string_view text);

}  // namespace trimbay
