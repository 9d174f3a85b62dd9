// The report of the whole range, from the reports of its parts.
#pragma once

#include <vector>

#include "base/failure.h"
#include "report/records.h"
#include "split/part_plan.h"

namespace trimbay {

// The parts' reports, first to last, joined as the single run reports the
// range: every part's frames and cuts, each part checked against what the
// plan expects of it; the file's size and rate from the parts, and the
// range's duration from the last, measured as the single run measures it.
// Fails, naming the part (from 1), when a part is not what the plan expects.
Expected<Report> mergeParts(const PartPlan& plan, std::vector<Report> parts);

}  // namespace trimbay
