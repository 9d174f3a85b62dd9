// Vision services that find nothing: every request succeeds with no results.
// The run uses them until real face and text engines are built in.
#pragma once

#include "analysis/vision.h"

namespace trimbay {

class NoVision final : public VisionServices {
 public:
  std::unique_ptr<FrameHandler> makeHandler(const Picture& picture) override;
};

}  // namespace trimbay
