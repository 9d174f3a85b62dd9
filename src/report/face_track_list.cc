/*
 * Gathers the report's faces into one record per track, finds where each track speaks, then picks
 * each shot's speaker by total speaking time. Speech is judged only once all frames are gathered,
 * because it needs a track's whole run of samples.
 */
#include "report/face_track_list.h"

#include <map>

#include "report/shot_bounds.h"
#include "report/speaking.h"
#include "report/tracked_faces.h"

namespace trimbay {

namespace {

void findSpeech(FaceTrackRecord& track, const VoiceTimeline* voice) {
  std::vector<MouthSample> samples;
  for (const TrackedFace& f : track.faces) {
    // Without a voice timeline each sample counts as voiced, so sound rules nothing out.
    samples.push_back({f.t, f.face.mouth, !voice || voice->heardNear(f.t, kVoiceWithin)});
  }
  for (const SpeechStretch& s : speechIn(samples)) {
    // A span lasts until the track's next sample, or to its last.
    const double end = s.last + 1 < samples.size() ? samples[s.last + 1].t : samples[s.last].t;
    // With samples at 1.0, 1.2 and 1.4, a stretch over the first two ends at 1.4; one on the final
    // sample alone has no length.
    track.speaking.push_back({samples[s.first].t, end, s.score});
    for (std::size_t k = s.first; k <= s.last; ++k) track.faces[k].speaking = true;
  }
}

}  // namespace

FaceTrackList faceTracksOf(const Report& report, double start, const VoiceTimeline* voice) {
  const std::vector<double> bounds = shotBounds(report);
  FaceTrackList list;
  list.tracked = trackFaces(report);
  const TrackedFaces& tracked = list.tracked;
  list.tracks.resize(tracked.count);
  for (std::size_t i = 0; i < report.frames.size(); ++i) {
    const Frame& frame = report.frames[i];
    for (std::size_t j = 0; j < frame.faces.size(); ++j) {
      FaceTrackRecord& track = list.tracks[static_cast<std::size_t>(tracked.trackOf[i][j])];
      if (track.faces.empty()) {
        track.id = tracked.trackOf[i][j] + 1;
        // Bounds count from the start of the range, so the lookup takes frame.t before `start` is
        // added.
        track.shot = shotAt(bounds, frame.t);
      }
      track.faces.push_back({start + frame.t, frame.faces[j], false});
    }
  }
  std::map<int, std::map<int, double>> spoken;  // shot → track → seconds
  for (FaceTrackRecord& track : list.tracks) {
    findSpeech(track, voice);
    for (const SpeakingSpan& span : track.speaking)
      spoken[track.shot][track.id] += span.end - span.start;
  }
  for (std::size_t k = 1; k < bounds.size(); ++k) {
    const int shot = static_cast<int>(k);
    ShotSpeaker speaker{shot, start + bounds[k - 1], start + bounds[k], std::nullopt, 0};
    // Tracks come in id order and only a longer time replaces the choice, so a tie goes to the
    // lower id. A shot with no speaking time keeps no track.
    for (const auto& [id, seconds] : spoken[shot]) {
      if (seconds > speaker.seconds) speaker = {shot, speaker.start, speaker.end, id, seconds};
    }
    list.speakers.push_back(speaker);
  }
  return list;
}

}  // namespace trimbay
