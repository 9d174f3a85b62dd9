/*
 * Turns raw model outputs into scored boxes and reduces overlapping ones to one box per face.
 * Decoding works in the model's input pixels and scales to the square picture at the end; merging
 * then needs boxes that share one set of coordinates. The tiling at the end tells a caller which
 * squares of a frame to run the model on.
 */
#include "engine/faces/blazeface_decoding.h"

#include <algorithm>
#include <cmath>

#include "base/box_overlap.h"

namespace trimbay {

float blazeFaceScore(float raw) {
  // Raw 0 gives 0.5, and a threshold of 0.7 is met from a raw score of about 0.85.
  float clamped = std::clamp(raw, -100.0f, 100.0f);
  return 1.0f / (1.0f + std::exp(-clamped));
}

std::vector<ScoredBox> decodeBlazeFace(const BlazeFaceHead& head, double side, float minScore) {
  std::vector<ScoredBox> boxes;
  const std::size_t anchors =
      static_cast<std::size_t>(head.cells) * head.cells * head.anchorsPerCell;
  // Outputs too short for the grid give no boxes instead of a read past their end.
  if (head.scores.size() < anchors || head.regressors.size() < anchors * kBlazeFaceRegressorSize) {
    return boxes;
  }
  const double input = head.inputSide;
  const double scale = side / input;
  for (int y = 0; y < head.cells; ++y) {
    for (int x = 0; x < head.cells; ++x) {
      for (int a = 0; a < head.anchorsPerCell; ++a) {
        // Anchors run along a row of cells, then down: with 16 cells and 2 anchors, y = 1, x = 2,
        // a = 1 is (16 + 2) * 2 + 1 = 37, whose regressors start at 592.
        const std::size_t index =
            (static_cast<std::size_t>(y) * head.cells + x) * head.anchorsPerCell + a;
        const float score = blazeFaceScore(head.scores[index]);
        // Written as a negated comparison so that a NaN score is dropped too.
        if (!(score >= minScore)) continue;
        const float* r = head.regressors.data() + index * kBlazeFaceRegressorSize;
        // Anchor centres in input pixels; the regressors are in input pixels.
        const double anchorX = (x + 0.5) / head.cells * input;
        const double anchorY = (y + 0.5) / head.cells * input;
        const double centreX = anchorX + r[0];
        const double centreY = anchorY + r[1];
        const double width = r[2];
        const double height = r[3];
        // Then the keypoints, as offsets from the anchor: the right eye first,
        // then the left.
        const PixelPoint rightEye{(anchorX + r[4]) * scale, (anchorY + r[5]) * scale};
        const PixelPoint leftEye{(anchorX + r[6]) * scale, (anchorY + r[7]) * scale};
        boxes.push_back({(centreX - width / 2) * scale, (centreY - height / 2) * scale,
                         width * scale, height * scale, score, rightEye, leftEye});
      }
    }
  }
  return boxes;
}

namespace {

BoxExtent extentOf(const ScoredBox& box) { return {box.left, box.top, box.width, box.height}; }

}  // namespace

double intersectionOverUnion(const ScoredBox& a, const ScoredBox& b) {
  // The BoxExtent arguments select the overload from base/box_overlap.h, so this does not call
  // itself.
  return intersectionOverUnion(extentOf(a), extentOf(b));
}

double partCovered(const ScoredBox& box, const ScoredBox& by) {
  return partCovered(extentOf(box), extentOf(by));
}

std::vector<ScoredBox> mergeOverlapping(std::vector<ScoredBox> boxes, double minOverlap) {
  // Sorting first makes each unused box the best one left and gives the results their order. Ties
  // keep the order they came in.
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const ScoredBox& a, const ScoredBox& b) { return a.score > b.score; });
  std::vector<ScoredBox> merged;
  std::vector<bool> used(boxes.size(), false);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (used[i]) continue;
    const ScoredBox& best = boxes[i];
    double weight = 0, left = 0, top = 0, right = 0, bottom = 0;
    PixelPoint rightEye, leftEye;
    for (std::size_t j = i; j < boxes.size(); ++j) {
      // Overlap is measured against the best box, not the running average, so a group cannot creep
      // along a chain of boxes. The best box skips the test, as an empty one would not even
      // overlap itself.
      if (used[j] || (j != i && intersectionOverUnion(best, boxes[j]) < minOverlap)) continue;
      used[j] = true;
      const ScoredBox& box = boxes[j];
      // Scores must be above zero, since their sum divides below. Lefts of 100 at 0.9 and 110 at
      // 0.6 average to (90 + 66) / 1.5 = 104.
      weight += box.score;
      left += box.left * box.score;
      top += box.top * box.score;
      right += (box.left + box.width) * box.score;
      bottom += (box.top + box.height) * box.score;
      rightEye.x += box.rightEye.x * box.score;
      rightEye.y += box.rightEye.y * box.score;
      leftEye.x += box.leftEye.x * box.score;
      leftEye.y += box.leftEye.y * box.score;
    }
    left /= weight;
    top /= weight;
    right /= weight;
    bottom /= weight;
    rightEye = {rightEye.x / weight, rightEye.y / weight};
    leftEye = {leftEye.x / weight, leftEye.y / weight};
    merged.push_back({left, top, right - left, bottom - top, best.score, rightEye, leftEye});
  }
  return merged;
}

std::vector<Tile> squareTiles(int width, int height) {
  std::vector<Tile> tiles;
  if (width <= 0 || height <= 0) return tiles;
  const bool wide = width >= height;
  const int side = wide ? height : width;
  const int length = wide ? width : height;
  // Rounded up, so the squares leave no gap: 1080 x 2500 needs 3, at y = 0, 710 and 1420. Only a
  // square frame gives 1, which is handled apart below because count - 1 would divide by zero.
  const int count = (length + side - 1) / side;
  for (int i = 0; i < count; ++i) {
    // Evenly spaced from 0 to length − side.
    const int offset =
        count == 1
            ? 0
            : static_cast<int>(std::lround(static_cast<double>(length - side) * i / (count - 1)));
    tiles.push_back(wide ? Tile{offset, 0, side} : Tile{0, offset, side});
  }
  return tiles;
}

}  // namespace trimbay
