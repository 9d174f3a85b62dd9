/*
 * Checks and appends the reports in a single pass, so the first part that departs from the plan
 * ends the merge and no partial report comes back.
 */
#include "split/part_merge.h"

#include <iterator>
#include <string>

namespace trimbay {

Expected<Report> mergeParts(const PartPlan& plan, std::vector<Report> parts) {
  // This count also bounds plan.expected[k] below, since planParts pushes one expectation for each
  // part.
  if (parts.size() != plan.parts.size()) {
    return Failure{"one report is needed for each part"};
  }
  Report whole;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    Report& part = parts[k];
    if (Expected<void> checked = checkPart(part.frames, part.cuts, plan.expected[k]); !checked) {
      return Failure{"part " + std::to_string(k + 1) + ": " + checked.failure().message};
    }
    whole.width = part.width;
    whole.height = part.height;
    whole.fps = part.fps;
    whole.duration = part.duration;
    std::move(part.frames.begin(), part.frames.end(), std::back_inserter(whole.frames));
    whole.cuts.insert(whole.cuts.end(), part.cuts.begin(), part.cuts.end());
  }
  return whole;
}

}  // namespace trimbay
