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

// Set on real talkers (bench/real_talkers): real talk moves `mouth` by a few
// hundredths from one sample to the next, most of the time, and opens it
// well over a couple of seconds; a held smile does neither, one open frame
// moves it at two samples only, and the measure's own jitter on a closed
// mouth stays within a narrower range.
struct SpeechRule {
  // Speaking where the median change of `mouth` between consecutive samples
  // within `halfWindow` seconds either side is at least `movement` (so most
  // of them move: one open frame is not speech), and the opening ranges over
  // at least `range` within `rangeHalfWindow` either side (so a mouth held
  // open, whose measure jitters, does not speak beside speech).
  double halfWindow = 1.0;
  double movement = 0.025;
  double rangeHalfWindow = 0.5;
  double range = 0.15;
  // Speaking stretches less than this far apart are one span (a breath); a
  // span shorter than `shortest` is dropped.
  double bridge = 0.75;
  double shortest = 0.5;
};

struct SpeechStretch {
  std::size_t first = 0;  // samples [first, last]
  std::size_t last = 0;
  double score = 0;  // 0 to 1
};

// How much the mouth moves about each of `samples` (in time order, one
// track's): the median change of `mouth` between consecutive samples within
// the rule's window.
std::vector<double> mouthMovement(const std::vector<MouthSample>& samples,
                                  const SpeechRule& rule = {});

// The stretches of `samples` (in time order, one track's) where the face
// speaks.
std::vector<SpeechStretch> speechIn(const std::vector<MouthSample>& samples,
                                    const SpeechRule& rule = {});

}  // namespace trimbay
