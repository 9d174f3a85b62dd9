// Reading the few values the tests look at out of a report's JSON text.
#pragma once

#include <string>
#include <vector>

namespace trimbay::test {

// The `t` of every frame, in order.
std::vector<double> sampledTimes(const std::string& report);
// The `t` of the frames that carry a `text` member.
std::vector<double> textTimes(const std::string& report);
std::vector<double> cutTimes(const std::string& report);
// The nine members of a face, in report order.
struct FaceText {
  double x, y, w, h, mouth, lip, top, bottom, conf;
};
// The faces of the first frame.
std::vector<FaceText> firstFrameFaces(const std::string& report);

// The number after `"key":` at its first occurrence, or NaN.
double topNumber(const std::string& report, const std::string& key);

}  // namespace trimbay::test
