/*
 * Turns a part's first span into a decoding start on the source's clock, and passes it to the
 * frame loop with the part's saved state.
 */
#include "split/range_part.h"

#include <algorithm>

namespace trimbay {

double partDecodeStart(const RunParameters& parameters, std::int64_t firstSpan) {
  if (firstSpan <= 0) return parameters.start;
  // Spans count from the range's start, hence the added offset; the maximum matters when the spans
  // before the part are shorter than the overlap.
  return std::max(
      parameters.start,
      parameters.start + static_cast<double>(firstSpan) * kTextMemorySpan - kPartOverlap);
}

LoopStart loopStart(const RunParameters& parameters, const RangePart& part) {
  return LoopStart{.firstSpan = part.firstSpan,
                   .endSpan = part.endSpan,
                   .nextSample = part.nextSample,
                   .nextText = part.nextText,
                   .lastCut = part.lastCut,
                   .decodeFrom = partDecodeStart(parameters, part.firstSpan)};
}

}  // namespace trimbay
