// The few values the tests look at, out of a report's JSON text, parsed with
// nlohmann::json. A text that is no JSON gives empty results.
#pragma once

#include <string>
#include <vector>

#include "report/records.h"

namespace trimbay::test {

// Whether `report` parses as JSON into an object with exactly the report's six
// members, each of its type, and frames that each have a time and faces.
bool isReport(const std::string& report);

// The `t` of every frame, in order.
std::vector<double> sampledTimes(const std::string& report);
// The `t` of the frames that carry a `text` member.
std::vector<double> textTimes(const std::string& report);
std::vector<double> cutTimes(const std::string& report);
// How many faces, and how many text lines, all frames hold together.
std::size_t faceCount(const std::string& report);
std::size_t textLineCount(const std::string& report);
using FaceText = Face;
// The faces of the first frame.
std::vector<FaceText> firstFrameFaces(const std::string& report);

using LineText = TextLine;
// The text lines of the first frame that has a text member.
std::vector<LineText> firstFrameText(const std::string& report);
// The text lines of every frame that has a text member, frame by frame.
std::vector<std::vector<LineText>> textReadings(const std::string& report);

// Edit distance between two strings, counted in bytes.
std::size_t editDistance(const std::string& a, const std::string& b);

// The report's `width`, `height`, `fps` or `duration`; NaN for any other key
// or a text that is no report.
double topNumber(const std::string& report, const std::string& key);

}  // namespace trimbay::test
