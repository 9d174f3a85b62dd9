// Text cues as subtitle files: SubRip (SRT) and WebVTT.
#pragma once

#include <string>
#include <vector>

#include "answers/text_cues.h"
#include "video/display_rotation.h"

namespace trimbay {

// `seconds` as HH:MM:SS, `beforeMilliseconds` and mmm, as cues give times.
std::string clockTime(double seconds, char beforeMilliseconds);

// Numbered cues with times as HH:MM:SS,mmm. With no cue, one cue of no
// length and no text: an empty file is not one FFmpeg reads as SubRip.
std::string cuesSrt(const std::vector<TextCue>& cues);

// A WebVTT file whose cues keep their place on the picture as it is shown:
// `line` at the top of the line's box and `position` at its centre, in
// percent of the picture, the boxes of the stored picture turned by
// `rotation`.
std::string cuesVtt(const std::vector<TextCue>& cues,
                    DisplayRotation rotation = DisplayRotation::upright);

}  // namespace trimbay
