// Pictures made from photographs, as the video source would deliver them.
#pragma once

#include <opencv2/core.hpp>

#include "video/picture.h"

namespace trimbay::test {

// An even-sized BGR image as an NV12 picture (BT.601, video range).
Picture pictureFromImage(const cv::Mat& bgr);

// `image` scaled to fit `width` × `height` without distortion, centred on black.
cv::Mat letterboxed(const cv::Mat& image, int width, int height);

}  // namespace trimbay::test
