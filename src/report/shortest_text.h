#pragma once

#include <string>

namespace trimbay {

// The shortest decimal text that reads back as `value`, as std::to_chars
// writes it ("0.1", "1e+300", "-0", "inf", "nan").
std::string shortestText(double value);

}  // namespace trimbay
