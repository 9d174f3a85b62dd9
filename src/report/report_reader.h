// Reading a report back from its JSON text, for the sheet that draws what a
// run found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "report/records.h"

namespace trimbay {

// The report in `json`, or nothing when the text is not a report: malformed
// JSON, a missing member or a member of the wrong type. Members the report
// does not define are ignored.
std::optional<Report> readReport(std::string_view json);

// The report in `text`, checked as checkReport checks it, or why not, as
// "not a report: <name>: <why>".
Expected<Report> checkedReport(std::string_view text, const std::string& name);

// The report in the file at `path` (standard input for "-"), checked as
// checkReport checks it; or the one line that says why not:
// "no such file: <path>", "not a file: <path>" (a folder),
// "cannot read <path>: <reason>", or "not a report: <path>: <why>" (not
// JSON; a member missing or of the wrong kind; what checkReport finds).
Expected<Report> readReportFile(const std::string& path);

}  // namespace trimbay
