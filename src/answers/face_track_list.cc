#include "answers/face_track_list.h"

#include <algorithm>
#include <map>
#include <utility>

#include "answers/shot_bounds.h"
#include "answers/speaking.h"
#include "answers/tracked_faces.h"

namespace trimbay {

namespace {

std::vector<MouthSample> mouthSamples(const FaceTrackRecord& track, const VoiceTimeline* voice) {
  std::vector<MouthSample> samples;
  for (const TrackedFace& f : track.faces) {
    samples.push_back({f.t, f.face.mouth, !voice || voice->heardNear(f.t, kVoiceWithin)});
  }
  return samples;
}

void findSpeech(FaceTrackRecord& track, const std::vector<MouthSample>& samples) {
  track.speaking.clear();
  for (TrackedFace& f : track.faces) f.speaking = false;
  for (const SpeechStretch& s : speechIn(samples)) {
    // A span lasts until the track's next sample, or to its last.
    const double end = s.last + 1 < samples.size() ? samples[s.last + 1].t : samples[s.last].t;
    track.speaking.push_back({samples[s.first].t, end, s.score});
    for (std::size_t k = s.first; k <= s.last; ++k) track.faces[k].speaking = true;
  }
}

// One voice is heard at a time, and it is the mouth that moves with it: where
// faces of a shot speak at the same sampled frame, one whose mouth moves less
// than `kOneVoice` times the most moving one's does not speak there (a face that
// grins, mouths or holds its mouth open beside a talker).
constexpr double kOneVoice = 0.4;

void giveTheVoiceToTheMovingMouth(std::vector<FaceTrackRecord>& tracks,
                                  std::vector<std::vector<MouthSample>>& samples) {
  // frame time → (track, sample, movement) of the faces that speak there
  struct Speaker {
    std::size_t track, sample;
    double movement;
  };
  std::map<std::pair<int, double>, std::vector<Speaker>> at;
  for (std::size_t k = 0; k < tracks.size(); ++k) {
    const std::vector<double> movement = mouthMovement(samples[k]);
    for (std::size_t i = 0; i < tracks[k].faces.size(); ++i) {
      if (tracks[k].faces[i].speaking)
        at[{tracks[k].shot, tracks[k].faces[i].t}].push_back({k, i, movement[i]});
    }
  }
  std::vector<bool> changed(tracks.size(), false);
  for (const auto& [when, speakers] : at) {
    if (speakers.size() < 2) continue;
    double most = 0;
    for (const Speaker& s : speakers) most = std::max(most, s.movement);
    for (const Speaker& s : speakers) {
      if (s.movement >= kOneVoice * most) continue;
      samples[s.track][s.sample].voiced = false;
      changed[s.track] = true;
    }
  }
  for (std::size_t k = 0; k < tracks.size(); ++k) {
    if (changed[k]) findSpeech(tracks[k], samples[k]);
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
        track.shot = shotAt(bounds, frame.t);
      }
      track.faces.push_back({start + frame.t, frame.faces[j], false});
    }
  }
  std::vector<std::vector<MouthSample>> samples;
  for (FaceTrackRecord& track : list.tracks) {
    samples.push_back(mouthSamples(track, voice));
    findSpeech(track, samples.back());
  }
  if (voice) giveTheVoiceToTheMovingMouth(list.tracks, samples);
  std::map<int, std::map<int, double>> spoken;  // shot → track → seconds
  for (const FaceTrackRecord& track : list.tracks) {
    for (const SpeakingSpan& span : track.speaking)
      spoken[track.shot][track.id] += span.end - span.start;
  }
  for (std::size_t k = 1; k < bounds.size(); ++k) {
    const int shot = static_cast<int>(k);
    ShotSpeaker speaker{shot, start + bounds[k - 1], start + bounds[k], std::nullopt, 0};
    for (const auto& [id, seconds] : spoken[shot]) {
      if (seconds > speaker.seconds) speaker = {shot, speaker.start, speaker.end, id, seconds};
    }
    list.speakers.push_back(speaker);
  }
  return list;
}

}  // namespace trimbay
