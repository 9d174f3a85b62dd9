// Where a voice is heard, step by step, as the voice detector found it in a
// file's sound: a probability for each step from `start` on.
#pragma once

#include <vector>

namespace trimbay {

// How near a sampled face a voice must be heard for the face to speak: the
// gaps between words are silent.
inline constexpr double kVoiceWithin = 0.25;

struct VoiceTimeline {
  double start = 0;  // seconds from the file's start, of the first step
  double step = 0;   // seconds each
  std::vector<float> probability;

  // Whether a voice is heard (probability at least `threshold`) in a step
  // that overlaps `within` seconds either side of `t`.
  bool heardNear(double t, double within, float threshold = 0.5f) const;
};

}  // namespace trimbay
