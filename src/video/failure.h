#pragma once

#include <string>

namespace trimbay {

// A failure handed from one module to another as a value. `message` is the
// complete text for the user, without a trailing line feed.
struct Failure {
  std::string message;
};

}  // namespace trimbay
