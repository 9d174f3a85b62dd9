#include "answers/text_cues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "answers/edit_distance.h"
#include "answers/shot_bounds.h"
#include "base/box_overlap.h"
#include "base/utf8.h"

namespace trimbay {

namespace {

double overlap(const TextLine& a, const TextLine& b) {
  return intersectionOverUnion(BoxExtent{a.x, a.y, a.w, a.h}, BoxExtent{b.x, b.y, b.w, b.h});
}

bool sameText(const std::string& a, const std::string& b) {
  const std::vector<std::int32_t> pa = codePoints(a), pb = codePoints(b);
  const double longer = static_cast<double>(std::max(pa.size(), pb.size()));
  const double allowed = std::max(1.0, kSameText * longer);
  return static_cast<double>(editDistance(pa, pb)) <= allowed;
}

struct Reading {
  double t = 0;
  TextLine line;
};

struct OpenCue {
  double start = 0;
  TextLine last;
  int missed = 0;
  double goneAt = 0;  // the first reading that missed it
  std::map<std::string, std::size_t> counts;
  std::vector<TextLine> firstOf;  // each string's first reading, in order
  std::size_t readings = 0;
  // Readings of one string other than the cue's own, in a row: a misreading
  // that passes, or new text at the same place.
  std::vector<Reading> other;

  void count(const TextLine& line) {
    ++readings;
    if (counts[line.s]++ == 0) firstOf.push_back(line);
  }
  // What the cue says, where it was first read so: the string read most
  // often, the first of equals.
  const TextLine& shown() const {
    const TextLine* best = &firstOf.front();
    for (const TextLine& line : firstOf) {
      if (counts.at(line.s) > counts.at(best->s)) best = &line;
    }
    return *best;
  }
  // The readings of another string were misreadings after all.
  void keepOther() {
    for (const Reading& r : other) count(r.line);
    other.clear();
  }
};

OpenCue opened(double t, const TextLine& line) {
  OpenCue cue;
  cue.start = t;
  cue.last = line;
  cue.count(line);
  return cue;
}

TextCue closed(OpenCue cue, double end) {
  cue.keepOther();
  TextCue out;
  out.start = cue.start;
  out.end = end;
  out.readings = cue.readings;
  const TextLine& line = cue.shown();
  out.text = line.s;
  out.x = line.x;
  out.y = line.y;
  out.w = line.w;
  out.h = line.h;
  return out;
}

}  // namespace

std::vector<TextCue> textCuesOf(const Report& report, double start) {
  std::vector<TextCue> cues;
  std::vector<OpenCue> open;
  for (const Frame& frame : report.frames) {
    if (!frame.text) continue;
    const double t = start + frame.t;
    const std::vector<TextLine>& lines = *frame.text;
    // The best pairs of line and open cue first.
    std::vector<std::tuple<double, std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t k = 0; k < open.size(); ++k) {
        const double o = overlap(lines[i], open[k].last);
        if (o >= kSamePlace && sameText(lines[i].s, open[k].last.s)) pairs.emplace_back(o, i, k);
      }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    std::vector<bool> lineTaken(lines.size(), false), cueTaken(open.size(), false);
    for (const auto& [o, i, k] : pairs) {
      if (lineTaken[i] || cueTaken[k]) continue;
      lineTaken[i] = cueTaken[k] = true;
      OpenCue& cue = open[k];
      cue.last = lines[i];
      cue.missed = 0;
      if (lines[i].s == cue.shown().s) {
        cue.keepOther();
        cue.count(lines[i]);
        continue;
      }
      if (!cue.other.empty() && cue.other.front().line.s != lines[i].s) cue.keepOther();
      cue.other.push_back({t, lines[i]});
      if (cue.other.size() >= kChangedAfter) {
        // The same other string, read again: new text at the same place.
        OpenCue next = opened(cue.other.front().t, cue.other.front().line);
        for (std::size_t r = 1; r < cue.other.size(); ++r) next.count(cue.other[r].line);
        next.last = lines[i];
        const double changedAt = cue.other.front().t;
        cue.other.clear();
        cues.push_back(closed(std::move(cue), changedAt));
        cue = std::move(next);
      }
    }
    // Cues not read here: missed once more, or gone.
    std::vector<OpenCue> still;
    for (std::size_t k = 0; k < open.size(); ++k) {
      OpenCue& cue = open[k];
      if (!cueTaken[k]) {
        if (cue.missed == 0) cue.goneAt = t;
        if (++cue.missed > kMissedReadings) {
          cues.push_back(closed(cue, cue.goneAt));
          continue;
        }
      }
      still.push_back(std::move(cue));
    }
    open = std::move(still);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lineTaken[i]) continue;
      open.push_back(opened(t, lines[i]));
    }
  }
  const double end = start + report.duration;
  for (const OpenCue& cue : open) {
    cues.push_back(closed(cue, cue.missed > 0 ? cue.goneAt : std::max(end, cue.start + 0.001)));
  }
  // A line read once, where one cue ends and the next begins at its place, is
  // the two read at once as a picture changes: not a cue of its own.
  const auto between = [&](const TextCue& cue) {
    if (cue.readings > 1) return false;
    const TextLine place{cue.x, cue.y, cue.w, cue.h, {}};
    return std::any_of(cues.begin(), cues.end(), [&](const TextCue& other) {
      const bool touches = std::abs(other.end - cue.start) < kSameReportTime ||
                           std::abs(other.start - cue.end) < kSameReportTime;
      return &other != &cue && touches && other.readings > 1 &&
             overlap(place, TextLine{other.x, other.y, other.w, other.h, {}}) >= kSamePlace / 2;
    });
  };
  std::vector<TextCue> kept;
  for (const TextCue& cue : cues) {
    if (!between(cue)) kept.push_back(cue);
  }
  cues = std::move(kept);
  std::stable_sort(cues.begin(), cues.end(), [](const TextCue& a, const TextCue& b) {
    return a.start != b.start ? a.start < b.start : a.y < b.y;
  });
  return cues;
}

CuePlace cuePlace(const TextCue& cue) { return cuePlaceOfBox(cue.x, cue.y, cue.w); }

CuePlace cuePlaceOfBox(double x, double y, double w) {
  return {std::clamp(y, 0.0, 1.0), std::clamp(x + w / 2, 0.0, 1.0)};
}

}  // namespace trimbay
