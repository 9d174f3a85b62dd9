// Text cues as subtitle files: SubRip (SRT) and WebVTT.
#pragma once

#include <string>
#include <vector>

#include "answers/text_cues.h"

namespace trimbay {

// Numbered cues with times as HH:MM:SS,mmm.
std::string cuesSrt(const std::vector<TextCue>& cues);

// A WebVTT file whose cues keep their place on the picture: `line` at the
// top of the line's box and `position` at its centre, in percent of the
// picture.
std::string cuesVtt(const std::vector<TextCue>& cues);

}  // namespace trimbay
