// Where a face speaks, from its `mouth` series: speech opens and closes the
// mouth at syllable rate, so what counts is how much the opening changes
// from one sampled frame to the next over about a second, not how open it
// is. A smile holds the mouth open and still; a face that talks moves it.
#pragma once

#include <vector>

namespace trimbay {

struct MouthSample {
  double t = 0;
  double mouth = 0;
  // Whether a voice is heard about then, where the caller knows: a mouth that
  // moves without one (chewing) does not speak.
  bool voiced = true;
};

struct SpeechRule {
  // The window a sample's movement is judged over: this many seconds either
  // side.
  double halfWindow = 0.5;
  // Speaking where the median change of `mouth` between consecutive samples
  // in the window is at least `movement` (so most of them move: one open
  // frame is not speech), and the window's opening ranges over at least
  // `range`.
  double movement = 0.06;
  double range = 0.12;
  // Speaking stretches less than this far apart are one span (a breath: the
  // window makes a pause look half a second longer); a span shorter than
  // `shortest` is dropped.
  double bridge = 1.0;
  double shortest = 0.5;
};

struct SpeechStretch {
  std::size_t first = 0;  // samples [first, last]
  std::size_t last = 0;
  double score = 0;  // 0 to 1
};

// The stretches of `samples` (in time order, one track's) where the face
// speaks.
std::vector<SpeechStretch> speechIn(const std::vector<MouthSample>& samples,
                                    const SpeechRule& rule = {});

}  // namespace trimbay
