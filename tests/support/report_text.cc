/*
 * Reads single values out of a report's JSON for the tests. Apart from isReport, which checks the
 * shape strictly, the readers are lenient: they go through parse, member, frames and number, which
 * turn a missing key or a wrong type into null, an empty list or NaN instead of throwing. member
 * and frames return references into the parsed document, so a caller that holds on to one keeps
 * the document in a local variable for as long.
 */
#include "support/report_text.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "answers/edit_distance.h"

namespace trimbay::test {

namespace {

using nlohmann::json;

// A text that is no JSON reads as an empty object: every helper then finds
// nothing.
json parse(const std::string& report) {
  json document = json::parse(report, nullptr, /*allow_exceptions=*/false);
  // Valid JSON that is not an object, such as [1], becomes an empty object too.
  return document.is_object() ? document : json::object();
}

const json& member(const json& object, const char* key) {
  // A shared null stands for a missing key, so a reference can be returned in either case. find
  // also gives end() on a value that is no object, so odd list elements read as null.
  static const json none;
  const auto found = object.find(key);
  return found == object.end() ? none : *found;
}

const json& frames(const json& report) {
  static const json none = json::array();
  const json& list = member(report, "frames");
  return list.is_array() ? list : none;
}

double number(const json& object, const char* key) {
  const json& value = member(object, key);
  // Whole numbers count as well, so 2 reads as 2.0. NaN equals nothing, itself included, so a
  // missing value fails an equality check where 0 might pass.
  return value.is_number() ? value.get<double>() : std::nan("");
}

}  // namespace

bool isReport(const std::string& report) {
  const json document = json::parse(report, nullptr, /*allow_exceptions=*/false);
  // All six members are looked up by name below, so the size check is what refuses an extra one.
  if (!document.is_object() || document.size() != 6) return false;
  if (!member(document, "width").is_number_integer()) return false;
  if (!member(document, "height").is_number_integer()) return false;
  if (!member(document, "fps").is_number() || !member(document, "duration").is_number()) {
    return false;
  }
  const json& cuts = member(document, "cuts");
  if (!cuts.is_array() || !member(document, "frames").is_array()) return false;
  // An empty list of cuts passes.
  if (!std::all_of(cuts.begin(), cuts.end(), [](const json& c) { return c.is_number(); })) {
    return false;
  }
  for (const json& frame : member(document, "frames")) {
    // A frame's text is not checked here, as a frame may come without it.
    if (!frame.is_object() || !member(frame, "t").is_number() ||
        !member(frame, "faces").is_array()) {
      return false;
    }
  }
  return true;
}

std::vector<double> sampledTimes(const std::string& report) {
  std::vector<double> times;
  const json document = parse(report);
  for (const json& frame : frames(document)) times.push_back(number(frame, "t"));
  return times;
}

std::vector<double> textTimes(const std::string& report) {
  std::vector<double> times;
  const json document = parse(report);
  for (const json& frame : frames(document)) {
    // The key alone counts, even with an empty list; textReadings also asks that the value be a
    // list.
    if (frame.contains("text")) times.push_back(number(frame, "t"));
  }
  return times;
}

std::vector<double> cutTimes(const std::string& report) {
  std::vector<double> times;
  const json document = parse(report);
  const json& cuts = member(document, "cuts");
  if (cuts.is_array()) {
    // A cut that is no number stays in the list as NaN, so the count and the positions of the
    // others hold.
    for (const json& cut : cuts) times.push_back(cut.is_number() ? cut.get<double>() : NAN);
  }
  return times;
}

namespace {

// The elements of the `key` list of every frame, added up.
std::size_t countInFrames(const std::string& report, const char* key) {
  std::size_t count = 0;
  const json document = parse(report);
  for (const json& frame : frames(document)) {
    const json& list = member(frame, key);
    if (list.is_array()) count += list.size();
  }
  return count;
}

}  // namespace

std::size_t faceCount(const std::string& report) { return countInFrames(report, "faces"); }
std::size_t textLineCount(const std::string& report) { return countInFrames(report, "text"); }

std::vector<FaceText> firstFrameFaces(const std::string& report) {
  std::vector<FaceText> faces;
  const json document = parse(report);
  // front() on an empty array is undefined, so this has to come first.
  if (frames(document).empty()) return faces;
  const json& list = member(frames(document).front(), "faces");
  if (!list.is_array()) return faces;
  for (const json& f : list) {
    // The values are matched to Face's fields by position; since all are numbers, a wrong order
    // would compile unnoticed.
    faces.push_back({number(f, "x"), number(f, "y"), number(f, "w"), number(f, "h"),
                     number(f, "mouth"), number(f, "lip"), number(f, "top"), number(f, "bottom"),
                     number(f, "conf")});
  }
  return faces;
}

std::vector<std::vector<LineText>> textReadings(const std::string& report) {
  std::vector<std::vector<LineText>> readings;
  const json document = parse(report);
  for (const json& frame : frames(document)) {
    const json& text = member(frame, "text");
    if (!text.is_array()) continue;
    // The reference stays valid while the lines are added, because readings grows only at the next
    // frame. A frame with an empty text list still gives an empty reading.
    std::vector<LineText>& lines = readings.emplace_back();
    for (const json& line : text) {
      const json& s = member(line, "s");
      lines.push_back({number(line, "x"), number(line, "y"), number(line, "w"), number(line, "h"),
                       s.is_string() ? s.get<std::string>() : std::string()});
    }
  }
  return readings;
}

std::vector<LineText> firstFrameText(const std::string& report) {
  std::vector<std::vector<LineText>> readings = textReadings(report);
  return readings.empty() ? std::vector<LineText>{} : readings.front();
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  // The qualification matters: a bare editDistance would find this function and call itself
  // without end.
  return trimbay::editDistance(a, b);
}

double topNumber(const std::string& report, const std::string& key) {
  if (key != "width" && key != "height" && key != "fps" && key != "duration") return std::nan("");
  // The parsed document is a temporary, which is fine here because number returns a plain double
  // and no reference into it.
  return number(parse(report), key.c_str());
}

}  // namespace trimbay::test
