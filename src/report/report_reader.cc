#include "report/report_reader.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "report/report_fields.h"

namespace trimbay {

namespace {

using nlohmann::json;

// Each reader answers false when `value` is not of its kind.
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

template <ReportRecord Record>
bool read(const json& value, Record& record);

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

// Every member the record lists, of its kind; an optional one may be absent
// (absent and empty are different). Members the report does not define are
// ignored.
template <ReportRecord Record>
bool read(const json& value, Record& record) {
  if (!value.is_object()) return false;
  bool whole = true;
  forEachField<Record>([&](const auto& field) {
    if (!whole) return;
    auto& out = record.*field.member;
    const auto found = value.find(field.name);
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(out)>>) {
      if (found == value.end()) return;
      out.emplace();
      whole = read(*found, *out);
    } else {
      whole = found != value.end() && read(*found, out);
    }
  });
  return whole;
}

}  // namespace

std::optional<Report> readReport(std::string_view text) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  Report report;
  if (document.is_discarded() || !read(document, report)) return std::nullopt;
  return report;
}

std::optional<Report> readReportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return readReport(json);
}

}  // namespace trimbay
