// The engine over the models installed with the executable, as the tools
// make it.
#pragma once

#include <memory>

#include "analysis/vision.h"
#include "base/failure.h"

namespace trimbay {

// A missing file is reported at once; the models load in the background
// while the video is opened and its first frames decode.
Expected<std::unique_ptr<Vision>> installedVision();

}  // namespace trimbay
