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

// A text line: its box and its string, unescaped.
struct LineText {
  double x, y, w, h;
  std::string s;
};
// The text lines of the first frame that has a text member.
std::vector<LineText> firstFrameText(const std::string& report);

// Edit distance between two strings, counted in bytes.
std::size_t editDistance(const std::string& a, const std::string& b);

// The number after `"key":` at its first occurrence, or NaN.
double topNumber(const std::string& report, const std::string& key);

}  // namespace trimbay::test
