/*
 * Answers each request with a list that is present but empty and reports success; the picture is
 * ignored, so one without memory succeeds too.
 */
#include "analysis/no_vision.h"

namespace trimbay {

namespace {

class EmptyHandler final : public FrameHandler {
 public:
  bool perform(FaceRequest& request) override {
    request.results.emplace();
    return true;
  }
  bool perform(TextRequest& request) override {
    request.results.emplace();
    return true;
  }
};

}  // namespace

std::unique_ptr<FrameHandler> NoVision::makeHandler(const Picture&) {
  return std::make_unique<EmptyHandler>();
}

}  // namespace trimbay
