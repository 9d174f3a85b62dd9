/*
 * Measures mouth movement around each sample and joins the samples that pass the rule into
 * stretches. speechIn works in a fixed order: mark and score the samples, bridge short gaps, trim
 * the ends, drop what is too short, then average the scores. Trimming comes before the length
 * test, so the length tested is that of the moving part, without what the window added.
 */
#include "answers/speaking.h"

#include <algorithm>
#include <cmath>

namespace trimbay {

namespace {

struct Movement {
  double change = 0;  // median change between consecutive samples
  double range = 0;   // largest opening less smallest
};

struct Window {
  std::size_t from = 0, to = 0;  // samples [from, to]
};

// Both ends are inclusive and sample i is always inside; the 1e-9 keeps a sample exactly `half`
// away from being lost to rounding.
Window windowAround(const std::vector<MouthSample>& samples, std::size_t i, double half) {
  Window w{i, i};
  while (w.from > 0 && samples[i].t - samples[w.from - 1].t <= half + 1e-9) --w.from;
  while (w.to + 1 < samples.size() && samples[w.to + 1].t - samples[i].t <= half + 1e-9) ++w.to;
  return w;
}

Movement movementAround(const std::vector<MouthSample>& samples, std::size_t i,
                        const SpeechRule& rule) {
  Movement m;
  const Window moving = windowAround(samples, i, rule.halfWindow);
  // A lone sample has no change to measure, so it counts as still.
  if (moving.to == moving.from) return m;
  std::vector<double> changes;
  for (std::size_t k = moving.from + 1; k <= moving.to; ++k) {
    changes.push_back(std::abs(samples[k].mouth - samples[k - 1].mouth));
  }
  // The median, so that one open frame (two large changes) is not speech.
  std::nth_element(changes.begin(), changes.begin() + changes.size() / 2, changes.end());
  // For an even count this is the upper middle: 0.01, 0.02, 0.03, 0.04 gives 0.03.
  m.change = changes[changes.size() / 2];
  const Window opening = windowAround(samples, i, rule.rangeHalfWindow);
  double lowest = samples[opening.from].mouth, highest = lowest;
  for (std::size_t k = opening.from + 1; k <= opening.to; ++k) {
    lowest = std::min(lowest, samples[k].mouth);
    highest = std::max(highest, samples[k].mouth);
  }
  m.range = highest - lowest;
  return m;
}

}  // namespace

std::vector<double> mouthMovement(const std::vector<MouthSample>& samples, const SpeechRule& rule) {
  std::vector<double> out;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    out.push_back(movementAround(samples, i, rule).change);
  }
  return out;
}

std::vector<SpeechStretch> speechIn(const std::vector<MouthSample>& samples,
                                    const SpeechRule& rule) {
  std::vector<SpeechStretch> stretches;
  std::vector<double> strength(samples.size(), 0);
  std::vector<bool> speaking(samples.size(), false);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Movement m = movementAround(samples, i, rule);
    // An unvoiced sample is not speaking itself, but its movement still counts in its neighbours'
    // windows.
    speaking[i] = m.change >= rule.movement && m.range >= rule.range && samples[i].voiced;
    // Twice the threshold's movement scores 1.
    strength[i] = std::clamp(m.change / (2 * rule.movement), 0.0, 1.0);
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!speaking[i]) continue;
    // The gap is measured from the last speaking sample, and the samples bridged over become part
    // of the stretch.
    if (!stretches.empty() && samples[i].t - samples[stretches.back().last].t <= rule.bridge) {
      stretches.back().last = i;
    } else {
      stretches.push_back({i, i, 0});
    }
  }
  // The window reaches a second past the speech: a stretch starts at
  // the first sample whose mouth moved since the one before, and ends at the
  // last.
  const auto moved = [&](std::size_t k) {
    return k > 0 && std::abs(samples[k].mouth - samples[k - 1].mouth) >= rule.movement;
  };
  for (SpeechStretch& s : stretches) {
    while (s.first < s.last && !moved(s.first)) ++s.first;
    while (s.last > s.first && !moved(s.last)) --s.last;
  }
  std::erase_if(stretches, [&](const SpeechStretch& s) {
    return samples[s.last].t - samples[s.first].t < rule.shortest;
  });
  for (SpeechStretch& s : stretches) {
    double sum = 0;
    // Bridged samples are averaged in too, so a still pause lowers the score.
    for (std::size_t k = s.first; k <= s.last; ++k) sum += strength[k];
    s.score = sum / static_cast<double>(s.last - s.first + 1);
  }
  return stretches;
}

}  // namespace trimbay
