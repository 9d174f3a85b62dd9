// Where the face mesh looks: a square around a face box, turned so that the
// eyes lie level, and the way between its pixels and the picture's.
#pragma once

#include <array>
#include <span>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "engine/faces/blazeface_decoding.h"

namespace trimbay {

struct FaceCrop {
  PixelPoint centre;  // in picture pixels
  double side = 0;    // in picture pixels
  // How far the line from the right eye to the left turns from level, in
  // radians, clockwise on the screen (y downward): a head leaning to its left
  // shoulder, on the viewer's right, has a positive angle.
  double angle = 0;
};

// The crop's side over the box's longer side: room for the forehead, chin
// and cheeks the detector's box leaves out.
constexpr double kFaceCropScale = 1.5;

// The square centred on `box`, kFaceCropScale times its longer side, turned
// by the angle of its eyes.
FaceCrop faceCrop(const ScoredBox& box);

// The crop's side over the longer extent of a mesh's points. Tighter crops
// give truer lips: on the labelled faces of bench/mouth the ROC AUC of mouth
// was 0.87 at 1.5, 0.92 at 1.3 and 0.94 at 1.1, while a leaning head kept its
// value within 0.05 at each.
constexpr double kMeshCropScale = 1.1;

// The square a first mesh places: centred on the mesh's points in the axes of
// its eyes' outer corners (`rightCorner` to `leftCorner`), turned by their
// angle, `scale` times the points' longer extent in those axes. All in
// picture pixels.
FaceCrop meshCrop(std::span<const PixelPoint> points, PixelPoint rightCorner, PixelPoint leftCorner,
                  double scale);

// The affine map from a pixel of the crop drawn `outputSide` pixels wide to
// the picture's pixel that shows there (pixel indices, centres at integers),
// as cv::warpAffine takes it with WARP_INVERSE_MAP.
cv::Matx23d cropPixelsToPicture(const FaceCrop& crop, int outputSide);

// A point of the crop drawn `outputSide` pixels wide, in the picture.
PixelPoint pictureFromCrop(const FaceCrop& crop, int outputSide, PixelPoint inCrop);

// Points of the crop drawn `outputSide` pixels wide, normalised to the face
// box `box` turned with the face: origin at the box's lower-left corner as the
// face sees it, x along the eyes' line, y upward along the face. A face
// leaning to one side keeps the values it has upright.
std::vector<NormalizedPoint> pointsInFaceBox(std::span<const PixelPoint> inCrop,
                                             const FaceCrop& crop, int outputSide,
                                             const ScoredBox& box);

}  // namespace trimbay
