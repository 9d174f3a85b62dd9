// The text step of a sampled frame on which text is due.
#pragma once

#include <optional>
#include <vector>

#include "analysis/vision.h"
#include "report/records.h"

namespace trimbay {

// Reads the frame's text (after its faces) through `stream` and returns the
// accepted lines in the recogniser's order, possibly none. A recognition that
// fails on this frame gives none.
std::vector<TextLine> readTextLines(FrameVision& vision, TextStream& stream);
// Finds the frame's lines ahead of readTextLines, on another thread (see
// FrameVision::findTexts).
void findTextLines(FrameVision& vision);
// Locates the frame's lines through `stream` ahead of readTextLines, on a
// lane of its own (see FrameVision::locateTexts).
void locateTextLines(FrameVision& vision, TextStream& stream);

// The line of one observation: its best candidate if that has a confidence of
// at least 0.3 (single precision), with the box rounded to thousandths and
// turned to a top-left origin, and the text cut to 80 characters.
std::optional<TextLine> textLine(const TextObservation& observation);

}  // namespace trimbay
