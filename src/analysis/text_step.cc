/*
 * Turns the engine's text observations into report lines, dropping weak ones. Finding, locating
 * and reading all pass the same minimum height, without which texts() could not use lines sought
 * ahead.
 */
#include "analysis/text_step.h"

#include "analysis/grapheme_cut.h"
#include "report/round_thousandths.h"

namespace trimbay {

namespace {
constexpr float kMinimumTextHeight = 0.012f;
constexpr float kMinimumConfidence = 0.3f;
constexpr std::size_t kLongestText = 80;
}  // namespace

std::optional<TextLine> textLine(const TextObservation& observation) {
  if (observation.candidates.empty()) return std::nullopt;
  // Only the first candidate is judged: when it is too weak the whole observation goes, and no
  // later candidate stands in.
  const RecognizedText& best = observation.candidates.front();
  // A NaN confidence fails the comparison and is left out too.
  if (!(best.confidence >= kMinimumConfidence)) return std::nullopt;
  const NormalizedRect& box = observation.boundingBox;
  // The box's y grows upward, so its top edge is maxY: y 0.1 and height 0.2 give a top of 1 - 0.3
  // = 0.7.
  return TextLine{roundThousandths(box.minX()), roundThousandths(1 - box.maxY()),
                  roundThousandths(box.width), roundThousandths(box.height),
                  firstGraphemes(best.string, kLongestText)};
}

void findTextLines(FrameVision& vision) { vision.findTexts(kMinimumTextHeight); }

void locateTextLines(FrameVision& vision, TextStream& stream) {
  vision.locateTexts(kMinimumTextHeight, stream);
}

std::vector<TextLine> readTextLines(FrameVision& vision, TextStream& stream) {
  std::vector<TextLine> lines;
  // A failed recognition is dropped: the frame lists no lines.
  Expected<std::vector<TextObservation>> found = vision.texts(kMinimumTextHeight, stream);
  if (!found) return lines;
  for (const TextObservation& observation : *found) {
    if (std::optional<TextLine> line = textLine(observation)) lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace trimbay
