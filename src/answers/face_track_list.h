// The report's faces as tracks, one per person within a shot (by the rule
// of report/tracked_faces), each with where and when it speaks.
#pragma once

#include <optional>
#include <vector>

#include "answers/tracked_faces.h"
#include "answers/voice_timeline.h"
#include "report/records.h"

namespace trimbay {

struct TrackedFace {
  double t = 0;  // seconds from the file's start
  Face face;
  bool speaking = false;
};

struct SpeakingSpan {
  double start = 0;  // seconds from the file's start
  double end = 0;
  double score = 0;  // 0 to 1: how far the mouth's movement passes the rule
};

struct FaceTrackRecord {
  int id = 0;  // from 1, in the order the tracks start
  int shot = 0;
  std::vector<TrackedFace> faces;
  std::vector<SpeakingSpan> speaking;
  double first() const { return faces.front().t; }
  double last() const { return faces.back().t; }
};

struct ShotSpeaker {
  int shot = 0;
  double start = 0;  // the shot, in seconds from the file's start
  double end = 0;
  std::optional<int> track;  // the track that speaks longest, if any speaks
  double seconds = 0;        // how long it speaks
};

struct FaceTrackList {
  TrackedFaces tracked;  // each face's track, by frame (tracks[k] is track k)
  std::vector<FaceTrackRecord> tracks;
  std::vector<ShotSpeaker> speakers;  // one per shot
};

// The tracks of the report's faces, its times counted from `start` seconds
// into the file, and each shot's speaker (shots as shotBounds numbers them).
// Given where a voice is heard, a face speaks only within a quarter of a
// second of a voice, and where faces of a shot speak at once, only those whose
// mouths move at least 0.4 times as much as the most moving one's.
FaceTrackList faceTracksOf(const Report& report, double start,
                           const VoiceTimeline* voice = nullptr);

}  // namespace trimbay
