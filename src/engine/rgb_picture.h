// A decoded NV12 picture as the RGB image the models take.
#pragma once

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "video/display_rotation.h"
#include "video/picture.h"

namespace trimbay {

// The picture's planes as one RGB image (BT.601, video range), cropped to even
// dimensions and turned upright by `rotation`. Fails for a picture with no
// memory behind it.
Expected<cv::Mat> uprightRgb(const Picture& picture, DisplayRotation rotation);

}  // namespace trimbay
