#include "engine/text/finer_lines.h"

#include <algorithm>
#include <numeric>

namespace trimbay {

namespace {

// A line of the whole search up to this many times as high as a finer line
// of its row is higher by the marks above and below the letters (about 1.4
// times on captions with Í, Å and ç, 1.6 on captions of 18 px at 720p, whose
// box the whole search blurs), not by another row.
constexpr double kMarkedHeights = 2.0;
// Boxes on one row share this much of the lower one's height at least.
constexpr double kSameRowShare = 0.7;
// The finer search's lines are taken only where they cover more of the row by
// this many of their heights, about a letter: where both searches find the
// same line, the whole search's is read as before.
constexpr double kMoreLetters = 0.5;

// Whether two boxes share kSameRowShare of the lower one's height.
bool sameRow(const cv::Rect2d& a, const cv::Rect2d& b) {
  const double shared = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return shared >= kSameRowShare * std::min(a.height, b.height);
}

bool meet(const cv::Rect2d& a, const cv::Rect2d& b) { return (a & b).area() > 0; }

// The length of the union of the lines' spans along the row.
double coveredWidth(std::vector<std::pair<double, double>> spans) {
  std::sort(spans.begin(), spans.end());
  double covered = 0, end = -INFINITY;
  for (const auto& [left, right] : spans) {
    if (right <= end) continue;
    covered += right - std::max(left, end);
    end = right;
  }
  return covered;
}

}  // namespace

std::vector<DetectedLine> withFinerLines(std::vector<DetectedLine> found,
                                         const std::vector<DetectedLine>& finer, double top,
                                         double reach) {
  // Groups of lines that meet, over both sets: found first, then finer.
  const std::size_t whole = found.size(), all = whole + finer.size();
  auto line = [&](std::size_t i) -> const DetectedLine& {
    return i < whole ? found[i] : finer[i - whole];
  };
  std::vector<std::size_t> group(all);
  std::iota(group.begin(), group.end(), 0);
  auto root = [&](std::size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  for (std::size_t i = 0; i < whole; ++i) {
    for (std::size_t j = whole; j < all; ++j) {
      if (meet(line(i).box, line(j).box)) group[root(i)] = root(j);
    }
  }

  std::vector<bool> keep(all, true);
  for (std::size_t g = 0; g < all; ++g) {
    if (root(g) != g) continue;
    std::vector<std::pair<double, double>> wholeSpans, finerSpans;
    bool reachesAbove = false;
    double height = 0;
    std::vector<cv::Rect2d> finerBoxes;
    for (std::size_t i = 0; i < all; ++i) {
      if (root(i) != g) continue;
      const cv::Rect2d& box = line(i).box;
      if (i < whole) {
        wholeSpans.emplace_back(box.x, box.x + box.width);
        reachesAbove = reachesAbove || box.y < top;
      } else {
        const double end = reach * box.height;
        finerSpans.emplace_back(box.x + end, box.x + box.width - end);
        height = std::max(height, box.height);
        finerBoxes.push_back(box);
      }
    }
    if (wholeSpans.empty() || finerSpans.empty()) continue;
    // A box of the whole search around two rows the finer one finds apart
    // is not a line.
    bool rows = false;
    for (std::size_t a = 0; a < finerBoxes.size(); ++a) {
      for (std::size_t b = a + 1; b < finerBoxes.size(); ++b) {
        rows = rows || !sameRow(finerBoxes[a], finerBoxes[b]);
      }
    }
    const bool finerWins =
        !reachesAbove &&
        (rows || coveredWidth(finerSpans) >= coveredWidth(wholeSpans) + kMoreLetters * height);
    for (std::size_t i = 0; i < all; ++i) {
      if (root(i) == g) keep[i] = (i < whole) != finerWins;
    }
  }

  std::vector<DetectedLine> lines;
  for (std::size_t i = 0; i < all; ++i) {
    if (!keep[i]) continue;
    lines.push_back(line(i));
    if (i < whole) continue;
    // As high as the lines it stands for: on the finer picture the detector
    // keeps closer to the letters and leaves out marks above and below them
    // (Í, Å, ç), which the whole search's lines hold.
    cv::Rect2d& box = lines.back().box;
    for (std::size_t j = 0; j < whole; ++j) {
      const cv::Rect2d& other = found[j].box;
      if (root(j) != root(i) || !meet(box, other)) continue;
      // Only a line of the same row, and not a box around two rows, as the
      // whole search may give for a caption of two lines that the finer one
      // finds apart.
      if (!sameRow(box, other) || other.height > kMarkedHeights * box.height) continue;
      const double bottom = std::max(box.y + box.height, other.y + other.height);
      box.y = std::min(box.y, other.y);
      box.height = bottom - box.y;
    }
  }
  sortInReadingOrder(lines);
  return lines;
}

}  // namespace trimbay
