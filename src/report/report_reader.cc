#include "report/report_reader.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace trimbay {

namespace {

using nlohmann::json;

// Each reader leaves `out` alone and answers false when `value` is not of
// its kind.
bool read(const json& value, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return true;
}

bool read(const json& value, std::int64_t& out) {
  if (!value.is_number_integer()) return false;
  out = value.get<std::int64_t>();
  return true;
}

bool read(const json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool read(const json& value, Face& face);
bool read(const json& value, Frame& frame);
bool read(const json& value, TextLine& line);
template <typename T>
bool read(const json& value, std::vector<T>& out);

template <typename T>
bool member(const json& object, const char* key, T& out) {
  const auto found = object.find(key);
  return found != object.end() && read(*found, out);
}

bool read(const json& value, TextLine& line) {
  return value.is_object() && member(value, "x", line.x) && member(value, "y", line.y) &&
         member(value, "w", line.w) && member(value, "h", line.h) && member(value, "s", line.s);
}

bool read(const json& value, Face& face) {
  return value.is_object() && member(value, "x", face.x) && member(value, "y", face.y) &&
         member(value, "w", face.w) && member(value, "h", face.h) &&
         member(value, "mouth", face.mouth) && member(value, "lip", face.lip) &&
         member(value, "top", face.top) && member(value, "bottom", face.bottom) &&
         member(value, "conf", face.conf);
}

template <typename T>
bool read(const json& value, std::vector<T>& out) {
  if (!value.is_array()) return false;
  for (const json& element : value) {
    T item{};
    if (!read(element, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

bool read(const json& value, Frame& frame) {
  if (!value.is_object() || !member(value, "t", frame.t) || !member(value, "faces", frame.faces)) {
    return false;
  }
  // The one optional member: absent and empty are different.
  const auto text = value.find("text");
  if (text == value.end()) return true;
  frame.text.emplace();
  return read(*text, *frame.text);
}

}  // namespace

std::optional<Report> readReport(std::string_view text) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  Report report;
  if (document.is_discarded() || !document.is_object() ||
      !member(document, "width", report.width) || !member(document, "height", report.height) ||
      !member(document, "fps", report.fps) || !member(document, "duration", report.duration) ||
      !member(document, "frames", report.frames) || !member(document, "cuts", report.cuts)) {
    return std::nullopt;
  }
  return report;
}

std::optional<Report> readReportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return readReport(json);
}

}  // namespace trimbay
