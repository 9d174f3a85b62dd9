// Face tracks as JSON and CSV.
#pragma once

#include <string>
#include <vector>

#include "answers/face_track_list.h"

namespace trimbay {

// {"tracks":[{"id","shot","first","last","speaking":[{"start","end","score"}],
//   "faces":[{"t","x","y","w","h","mouth","lip","conf","speaking"}]}],
//  "shots":[{"shot","start","end","speaker","speaking"}]}: each shot's
// speaker is the id of the track that speaks longest in it, or null.
std::string facesJson(const FaceTrackList& list);

// One header line, then one line per face of every track: track, shot, t,
// x, y, w, h, mouth, lip, conf, speaking (1 or 0).
std::string facesCsv(const FaceTrackList& list);

}  // namespace trimbay
