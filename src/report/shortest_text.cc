#include "report/shortest_text.h"

#include <charconv>

namespace trimbay {

std::string shortestText(double value) {
  // The longest shortest form of a double is 24 characters.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, error == std::errc() ? end : text);
}

}  // namespace trimbay
