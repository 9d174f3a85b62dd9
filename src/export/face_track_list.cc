/*
 * Groups a report's faces into tracks, finds when each track speaks and names the speaker of each
 * shot. The steps depend on each other: tracks must be complete before findSpeech reads their
 * mouths, and all speech must be found before the seconds are added up and compared.
 */
#include "export/face_track_list.h"

#include <map>

#include "export/speaking.h"
#include "report/tracked_faces.h"

namespace trimbay {

namespace {

// The shot a report frame belongs to.
int shotOfSample(const std::vector<Shot>& shots, std::size_t sample) {
  // A shot's samples run from firstSample up to, but not including, endSample.
  for (const Shot& shot : shots) {
    if (sample >= shot.firstSample && sample < shot.endSample) return shot.number;
  }
  // A sample outside every shot counts towards the last one, or gets 0 when there are no shots.
  return shots.empty() ? 0 : shots.back().number;
}

void findSpeech(FaceTrackRecord& track) {
  // Holds one entry per face in the same order, so an index from speechIn also fits track.faces.
  std::vector<MouthSample> samples;
  for (const TrackedFace& f : track.faces) samples.push_back({f.t, f.face.mouth});
  for (const SpeechStretch& s : speechIn(samples)) {
    // A span lasts until the track's next sample, or to its last.
    const double end = s.last + 1 < samples.size() ? samples[s.last + 1].t : samples[s.last].t;
    // With samples at 0, 0.5, 1 and 1.5 seconds, a stretch over the second and third lasts from
    // 0.5 to 1.5.
    track.speaking.push_back({samples[s.first].t, end, s.score});
    for (std::size_t k = s.first; k <= s.last; ++k) track.faces[k].speaking = true;
  }
}

}  // namespace

FaceTrackList faceTracksOf(const Report& report, const std::vector<Shot>& shots, double start) {
  const TrackedFaces tracked = trackFaces(report);
  FaceTrackList list;
  list.tracks.resize(tracked.count);
  for (std::size_t i = 0; i < report.frames.size(); ++i) {
    const Frame& frame = report.frames[i];
    for (std::size_t j = 0; j < frame.faces.size(); ++j) {
      FaceTrackRecord& track = list.tracks[static_cast<std::size_t>(tracked.trackOf[i][j])];
      // The first face gives the track its id, counted from 1, and its shot. Later faces do not
      // change either.
      if (track.faces.empty()) {
        track.id = tracked.trackOf[i][j] + 1;
        track.shot = shotOfSample(shots, i);
      }
      track.faces.push_back({start + frame.t, frame.faces[j], false});
    }
  }
  std::map<int, std::map<int, double>> spoken;  // shot → track → seconds
  for (FaceTrackRecord& track : list.tracks) {
    findSpeech(track);
    for (const SpeakingSpan& span : track.speaking)
      spoken[track.shot][track.id] += span.end - span.start;
  }
  for (const Shot& shot : shots) {
    ShotSpeaker speaker{shot.number, std::nullopt, 0};
    for (const auto& [id, seconds] : spoken[shot.number]) {
      // Must be strictly more, so a track with no seconds is never the speaker. On a tie the lower
      // id wins, since the map goes through ids in rising order.
      if (seconds > speaker.seconds) speaker = {shot.number, id, seconds};
    }
    list.speakers.push_back(speaker);
  }
  return list;
}

}  // namespace trimbay
