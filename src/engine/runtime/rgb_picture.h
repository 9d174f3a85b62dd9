// A decoded NV12 picture in colour: as the RGB image the models take, or as
// the BGR one a page draws on.
#pragma once

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "video/display_rotation.h"
#include "video/picture.h"

namespace trimbay {

enum class ColourOrder { rgb, bgr };

// The picture's planes as one image of three channels in `order` (BT.601,
// video range), cropped to even dimensions. Fails for a picture with no
// memory behind it.
Expected<cv::Mat> colourPicture(const Picture& picture, ColourOrder order);

// The picture's planes as one RGB image (BT.601, video range), cropped to even
// dimensions, stretched to its display aspect (pixels `pixelAspect` times as
// wide as high: the wider side is scaled up) and turned upright by
// `rotation`. Normalised positions are the same on it as on the stored
// picture, but for the turn. Fails for a picture with no memory behind it.
Expected<cv::Mat> uprightRgb(const Picture& picture, DisplayRotation rotation,
                             double pixelAspect = 1);

}  // namespace trimbay
