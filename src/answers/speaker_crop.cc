/*
 * For each shot, gathers the sampled times of its tracks, gives each time an owning track in one
 * forward pass, fills in the times before the first owner, and turns each run of one owner into a
 * span. Faces are found by exact time, which works because the gathered times are copied from
 * those same faces. faceAt searches by halves, so a track's faces must be in time order.
 */
#include "answers/speaker_crop.h"

#include <algorithm>
#include <map>

#include "answers/shot_bounds.h"

namespace trimbay {

namespace {

// Takes a copy because nth_element reorders it. `values` must not be empty; an even count gives
// the upper middle, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The track's face at sampled time t, if it has one.
const TrackedFace* faceAt(const FaceTrackRecord& track, double t) {
  const auto at = std::lower_bound(track.faces.begin(), track.faces.end(), t,
                                   [](const TrackedFace& f, double v) { return f.t < v; });
  return at != track.faces.end() && at->t == t ? &*at : nullptr;
}

CropSpan cropOver(const FaceTrackRecord& track, int shot, double start, double end,
                  const std::vector<double>& times) {
  std::vector<double> cx, cy, w, h;
  for (const double t : times) {
    if (const TrackedFace* f = faceAt(track, t)) {
      cx.push_back(f->face.x + f->face.w / 2);
      cy.push_back(f->face.y + f->face.h / 2);
      w.push_back(f->face.w);
      h.push_back(f->face.h);
    }
  }
  // None of these lists is empty: a track owns a time only where it has a face.
  const double mw = median(w), mh = median(h);
  return {shot, start, end, track.id, median(cx) - mw / 2, median(cy) - mh / 2, mw, mh};
}

}  // namespace

std::vector<CropSpan> speakerCrops(const FaceTrackList& list) {
  std::vector<CropSpan> crops;
  for (const ShotSpeaker& shot : list.speakers) {
    std::vector<const FaceTrackRecord*> tracks;
    std::map<int, double> spoken;  // track id → seconds
    std::vector<double> times;
    for (const FaceTrackRecord& track : list.tracks) {
      if (track.shot != shot.shot) continue;
      tracks.push_back(&track);
      for (const SpeakingSpan& s : track.speaking) spoken[track.id] += s.end - s.start;
      for (const TrackedFace& f : track.faces) times.push_back(f.t);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    // The speaker at each sampled time, if any.
    std::vector<const FaceTrackRecord*> owner(times.size(), nullptr);
    const FaceTrackRecord* current = nullptr;
    for (std::size_t i = 0; i < times.size(); ++i) {
      const TrackedFace* held = current ? faceAt(*current, times[i]) : nullptr;
      if (!(held && held->speaking)) {
        const FaceTrackRecord* next = nullptr;
        for (const FaceTrackRecord* track : tracks) {
          const TrackedFace* f = faceAt(*track, times[i]);
          if (!f || !f->speaking) continue;
          // Strictly greater, so of equal totals the track listed first wins.
          if (!next || spoken[track->id] > spoken[next->id]) next = track;
        }
        if (next) {
          current = next;
        } else if (!held) {
          // A silent speaker still in view keeps the crop; one out of view loses it here, when
          // nobody else speaks.
          current = nullptr;
        }
      }
      owner[i] = current;
    }
    // Before the first words, on the first speaker wherever it is seen.
    const auto first = std::find_if(owner.begin(), owner.end(), [](auto* o) { return o; });
    if (first != owner.end()) {
      for (auto o = owner.begin(); o != first; ++o) {
        // Times without that face stay unowned and get no crop.
        if (faceAt(**first, times[static_cast<std::size_t>(o - owner.begin())])) *o = *first;
      }
    }
    for (std::size_t i = 0; i < times.size();) {
      std::size_t j = i;
      while (j + 1 < times.size() && owner[j + 1] == owner[i]) ++j;
      if (owner[i]) {
        // The next sampled time ends the run even if no track owns it, so no span reaches into a
        // stretch without a crop.
        const double end = j + 1 < times.size() ? times[j + 1] : shot.end;
        const std::vector<double> run(times.begin() + static_cast<std::ptrdiff_t>(i),
                                      times.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        crops.push_back(cropOver(*owner[i], shot.shot, times[i], end, run));
      }
      i = j + 1;
    }
  }
  return crops;
}

const CropSpan* cropAt(const std::vector<CropSpan>& crops, double t) {
  for (const CropSpan& c : crops) {
    // Both edges shift by the same tolerance, so a time just short of a shared edge falls in the
    // later span.
    if (c.start <= t + kSameReportTime && t < c.end - kSameReportTime) return &c;
  }
  return nullptr;
}

}  // namespace trimbay
