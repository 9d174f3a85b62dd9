#include "support/report_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "report/report_reading.h"

namespace trimbay::test {

namespace {

// Nothing read from a text that is no report gives empty results.
Report read(const std::string& report) { return readReport(report).value_or(Report{}); }

}  // namespace

std::vector<double> sampledTimes(const std::string& report) {
  std::vector<double> times;
  for (const Frame& frame : read(report).frames) times.push_back(frame.t);
  return times;
}

std::vector<double> textTimes(const std::string& report) {
  std::vector<double> times;
  for (const Frame& frame : read(report).frames) {
    if (frame.text) times.push_back(frame.t);
  }
  return times;
}

std::vector<double> cutTimes(const std::string& report) { return read(report).cuts; }

std::vector<FaceText> firstFrameFaces(const std::string& report) {
  const Report r = read(report);
  return r.frames.empty() ? std::vector<FaceText>{} : r.frames.front().faces;
}

std::vector<LineText> firstFrameText(const std::string& report) {
  for (const Frame& frame : read(report).frames) {
    if (frame.text) return *frame.text;
  }
  return {};
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

double topNumber(const std::string& report, const std::string& key) {
  const std::optional<Report> r = readReport(report);
  if (!r) return std::nan("");
  if (key == "width") return static_cast<double>(r->width);
  if (key == "height") return static_cast<double>(r->height);
  if (key == "fps") return r->fps;
  if (key == "duration") return r->duration;
  return std::nan("");
}

}  // namespace trimbay::test
