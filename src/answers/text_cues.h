// On-screen text as subtitle cues: the same line read at the same place on
// consecutive text readings is one cue, from its first reading to the
// reading where it is gone.
#pragma once

#include <string>
#include <vector>

#include "report/records.h"

namespace trimbay {

struct TextCue {
  // Seconds from the file's start.
  double start = 0;
  double end = 0;
  // What was read most often, and where it was read so.
  std::string text;
  double x = 0, y = 0, w = 0, h = 0;
  std::size_t readings = 0;
};

// Where a cue is shown over the picture, as WebVTT places a cue: `line` at
// the reading's y and `position` at its middle across, each a fraction of the
// picture within 0 to 1.
struct CuePlace {
  double line = 0;
  double position = 0;
};
CuePlace cuePlace(const TextCue& cue);
// The same for a cue's box turned for display (x, y and w of its box on the
// picture as it is shown).
CuePlace cuePlaceOfBox(double x, double y, double w);

// Two readings are one line when their boxes overlap by an IoU of at least
// this, and their strings differ in at most this share of the longer one's
// letters (at least one): a recogniser reads a letter or two differently
// from one reading to the next.
inline constexpr double kSamePlace = 0.5;
inline constexpr double kSameText = 0.25;
// A line missed on this many readings in a row and read again after is still
// one cue.
inline constexpr int kMissedReadings = 1;
// Another string read this many times in a row at a cue's place is new text
// (a counter, the next subtitle in the same place), not a misreading: the cue
// ends where it was first read, and a cue of it begins.
inline constexpr std::size_t kChangedAfter = 2;

// The cues of the report's text readings, its times counted from `start`
// seconds into the file, by start time, then from top to bottom. A cue still
// on screen at the last reading ends where the range ends.
std::vector<TextCue> textCuesOf(const Report& report, double start);

}  // namespace trimbay
