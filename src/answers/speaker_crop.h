// Where a reframing tool would crop each shot: on whoever speaks, held
// steady. The crop stays on its speaker while that face is in the picture
// and until another face speaks while it does not; where several start at
// once, it takes the one that speaks longest in the shot. Before the shot's
// first words it is already on the first speaker, and a shot where nobody
// speaks has no crop.
#pragma once

#include <vector>

#include "answers/face_track_list.h"

namespace trimbay {

struct CropSpan {
  int shot = 0;
  double start = 0;  // seconds from the file's start: the first sampled frame
  double end = 0;    // the next span's first, or the shot's end
  int track = 0;     // the speaker's track id
  // The speaker's face box, steady over the span: the median of its boxes'
  // centres and sizes there.
  double x = 0, y = 0, w = 0, h = 0;
};

// In time order.
std::vector<CropSpan> speakerCrops(const FaceTrackList& list);

// The span of `crops` that holds the report time `t` (seconds from the
// file's start, as the spans are), if any.
const CropSpan* cropAt(const std::vector<CropSpan>& crops, double t);

}  // namespace trimbay
