#include "engine/faces/face_crop.h"

#include <algorithm>
#include <cmath>

namespace trimbay {

FaceCrop faceCrop(const ScoredBox& box) {
  FaceCrop crop;
  crop.centre = {box.left + box.width / 2, box.top + box.height / 2};
  crop.side = kFaceCropScale * std::max(box.width, box.height);
  const double dx = box.leftEye.x - box.rightEye.x;
  const double dy = box.leftEye.y - box.rightEye.y;
  crop.angle = (dx == 0 && dy == 0) ? 0 : std::atan2(dy, dx);
  return crop;
}

FaceCrop meshCrop(std::span<const PixelPoint> points, PixelPoint rightCorner, PixelPoint leftCorner,
                  double scale) {
  FaceCrop crop;
  const double dx = leftCorner.x - rightCorner.x;
  const double dy = leftCorner.y - rightCorner.y;
  crop.angle = (dx == 0 && dy == 0) ? 0 : std::atan2(dy, dx);
  const double c = std::cos(crop.angle);
  const double s = std::sin(crop.angle);
  double minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
  for (const PixelPoint& p : points) {
    // In the turned axes: u along the eyes, v down the face.
    const double u = c * p.x + s * p.y;
    const double v = -s * p.x + c * p.y;
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
  }
  if (points.empty()) return crop;
  const double u = (minU + maxU) / 2;
  const double v = (minV + maxV) / 2;
  crop.centre = {c * u - s * v, s * u + c * v};
  crop.side = scale * std::max(maxU - minU, maxV - minV);
  return crop;
}

cv::Matx23d cropPixelsToPicture(const FaceCrop& crop, int outputSide) {
  // A crop pixel's centre u + 0.5 lies (u + 0.5 − n/2) crop units from the
  // centre along the turned axes; the picture's pixel centres are at
  // integers, so half a pixel comes off at the end.
  const double scale = crop.side / outputSide;
  const double c = std::cos(crop.angle) * scale;
  const double s = std::sin(crop.angle) * scale;
  const double offset = 0.5 - outputSide / 2.0;
  return {c, -s, crop.centre.x + c * offset - s * offset - 0.5,
          s, c,  crop.centre.y + s * offset + c * offset - 0.5};
}

PixelPoint pictureFromCrop(const FaceCrop& crop, int outputSide, PixelPoint inCrop) {
  const double scale = crop.side / outputSide;
  const double u = (inCrop.x - outputSide / 2.0) * scale;
  const double v = (inCrop.y - outputSide / 2.0) * scale;
  const double c = std::cos(crop.angle);
  const double s = std::sin(crop.angle);
  return {crop.centre.x + c * u - s * v, crop.centre.y + s * u + c * v};
}

std::vector<NormalizedPoint> pointsInFaceBox(std::span<const PixelPoint> inCrop,
                                             const FaceCrop& crop, int outputSide,
                                             const ScoredBox& box) {
  // The box in crop units, centred on the crop as the crop is on the box.
  const double scale = crop.side / outputSide;
  const double width = box.width / scale;
  const double height = box.height / scale;
  std::vector<NormalizedPoint> points;
  points.reserve(inCrop.size());
  for (const PixelPoint& p : inCrop) {
    points.push_back(
        {(p.x - outputSide / 2.0) / width + 0.5, 0.5 - (p.y - outputSide / 2.0) / height});
  }
  return points;
}

}  // namespace trimbay
