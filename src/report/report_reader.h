// Reading a report back from its JSON text, for the sheet that draws what a
// run found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/records.h"

namespace trimbay {

// The report in `json`, or nothing when the text is not a report: malformed
// JSON, a missing member or a member of the wrong type. Members the report
// does not define are ignored.
std::optional<Report> readReport(std::string_view json);

// The report in the file at `path`, or nothing when the file cannot be read
// or is not a report.
std::optional<Report> readReportFile(const std::string& path);

}  // namespace trimbay
