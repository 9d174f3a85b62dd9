// From the engine's pixels to the seam's normalised coordinates: pixel boxes
// have their origin at the top left with y downward, normalised ones at the
// lower left with y upward.
#pragma once

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "video/display_rotation.h"

namespace trimbay {

// A box in pixels of a `frame`-sized picture, normalised to it.
NormalizedRect normalizedBox(const cv::Rect2d& pixels, const cv::Size& frame);

// The pixels of a `frame`-sized picture within `margin` (a fraction of the
// box's size) around `box`.
cv::Rect pixelsAround(const cv::Rect2d& box, double margin, const cv::Size& frame);

// The whole pixels a box in pixels touches, within a `frame`-sized picture.
cv::Rect pixelsCovering(const cv::Rect2d& box, const cv::Size& frame);

// A point in pixels, normalised to the pixel box `box`.
NormalizedPoint pointInBox(const cv::Point2d& pixels, const cv::Rect2d& box);

// `upright` is normalised to the upright picture; the result is the same area
// normalised to the stored picture, which the display turns by `rotation` to
// make it upright.
NormalizedRect storedBox(const NormalizedRect& upright, DisplayRotation rotation);

}  // namespace trimbay
