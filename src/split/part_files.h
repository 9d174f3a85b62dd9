// The files that pass between the steps of a split run: a part's scan and the
// plan made from the scans, as JSON; and a part's place and state as words of
// a command line. Times are written so that they read back to the same
// double.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "split/part_plan.h"

namespace trimbay {

std::string scanText(const PartScan& scan);
std::optional<PartScan> readScan(std::string_view json);

std::string planText(const PartPlan& plan);
std::optional<PartPlan> readPlan(std::string_view json);

// "<firstSpan> <endSpan> <nextSample> <nextText> <lastCut>", with "-" for an
// open end and for no cut yet.
std::string partWords(const RangePart& part);
// The part of those five words, as separate words or in one string;
// nothing when they are not such words.
std::optional<RangePart> readPartWords(const std::vector<std::string>& words);
std::optional<RangePart> readPartWords(std::string_view words);
// The first two alone: "<firstSpan> <endSpan>", and the part of a scan, whose
// state does not matter.
std::string spanWords(const RangePart& part);
std::optional<RangePart> readSpanWords(const std::string& firstSpan, const std::string& endSpan);

// The whole text of the file at `path`; nothing when it cannot be read.
std::optional<std::string> fileText(const std::string& path);
// Whether `text` could be written whole to a new file at `path`.
bool writeFile(const std::string& path, std::string_view text);

}  // namespace trimbay
