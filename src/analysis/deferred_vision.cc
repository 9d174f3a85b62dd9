#include "analysis/deferred_vision.h"

namespace trimbay {

namespace {

// Stands in for an engine that could not be made: every request fails.
class FailingHandler final : public FrameHandler {
 public:
  bool perform(FaceRequest&) override { return false; }
  bool perform(TextRequest&) override { return false; }
};

}  // namespace

const DeferredVision::Engine& DeferredVision::engine() const {
  if (!ready_) ready_.emplace(engine_.get());
  return *ready_;
}

std::unique_ptr<FrameHandler> DeferredVision::makeHandler(const Picture& picture) {
  const Engine& made = engine();
  if (!made) return std::make_unique<FailingHandler>();
  return made.value()->makeHandler(picture);
}

std::optional<Failure> DeferredVision::fault() const {
  const Engine& made = engine();
  if (!made) return made.failure();
  return made.value()->fault();
}

}  // namespace trimbay
