// The text step of a sampled frame on which text is due.
#pragma once

#include <vector>

#include "analysis/vision.h"
#include "report/records.h"

namespace trimbay {

// Performs text recognition on the frame's handler (after its face request) and
// returns the accepted lines in the recogniser's order, possibly none.
std::vector<TextLine> readTextLines(FrameHandler& handler);

}  // namespace trimbay
