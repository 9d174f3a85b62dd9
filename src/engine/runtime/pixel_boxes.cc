/*
 * Converts boxes and points between top-left pixel coordinates and lower-left normalised ones, and
 * clips pixel boxes to their frame. The functions are pure and share no state. Each flip of the
 * vertical axis starts from a box's bottom edge, since that becomes its y in the normalised
 * system.
 */
#include "engine/runtime/pixel_boxes.h"

#include <cmath>

namespace trimbay {

NormalizedRect normalizedBox(const cv::Rect2d& pixels, const cv::Size& frame) {
  const double width = frame.width;
  const double height = frame.height;
  // In a frame 100 high, a box at y 10 with height 20 ends at 30, so its normalised y is 0.7.
  return {pixels.x / width, 1 - (pixels.y + pixels.height) / height, pixels.width / width,
          pixels.height / height};
}

cv::Rect pixelsAround(const cv::Rect2d& box, double margin, const cv::Size& frame) {
  const cv::Rect2d around(box.x - box.width * margin, box.y - box.height * margin,
                          box.width * (1 + 2 * margin), box.height * (1 + 2 * margin));
  // The conversion rounds to the nearest pixel, and a box wholly outside the frame comes out
  // empty.
  return cv::Rect(around) & cv::Rect(cv::Point(0, 0), frame);
}

cv::Rect pixelsCovering(const cv::Rect2d& box, const cv::Size& frame) {
  // Rounds outward: a box from 3.2 to 7.1 covers pixels 3 up to 8, a width of 5.
  return cv::Rect(
             cv::Point(static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y))),
             cv::Point(static_cast<int>(std::ceil(box.br().x)),
                       static_cast<int>(std::ceil(box.br().y)))) &
         cv::Rect(cv::Point(0, 0), frame);
}

NormalizedPoint pointInBox(const cv::Point2d& pixels, const cv::Rect2d& box) {
  // The box's bottom edge gives 0 and its top edge 1; points outside fall beyond that range. The
  // box must have a width and a height, as both divide.
  return {(pixels.x - box.x) / box.width, (box.y + box.height - pixels.y) / box.height};
}

NormalizedRect storedBox(const NormalizedRect& upright, DisplayRotation rotation) {
  // Worked with a top-left origin: (left, top, width, height).
  const double left = upright.x;
  const double top = 1 - upright.maxY();
  const double width = upright.width;
  const double height = upright.height;
  double storedLeft = left, storedTop = top, storedWidth = width, storedHeight = height;
  switch (rotation) {
    case DisplayRotation::upright:
      break;
    case DisplayRotation::clockwise90:
      // The stored picture's top row is the upright picture's right column.
      storedLeft = top;
      // With left 0.1, top 0.2, width 0.3 and height 0.1, the stored box has left 0.2, top 0.6,
      // width 0.1 and height 0.3.
      storedTop = 1 - left - width;
      storedWidth = height;
      storedHeight = width;
      break;
    case DisplayRotation::halfTurn:
      storedLeft = 1 - left - width;
      storedTop = 1 - top - height;
      break;
    case DisplayRotation::clockwise270:
      // The stored picture's top row is the upright picture's left column.
      storedLeft = 1 - top - height;
      storedTop = left;
      storedWidth = height;
      storedHeight = width;
      break;
  }
  return {storedLeft, 1 - storedTop - storedHeight, storedWidth, storedHeight};
}

}  // namespace trimbay
