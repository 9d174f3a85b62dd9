#include "analysis/deferred_vision.h"

#include <thread>

namespace trimbay {

namespace {

// Stands in for an engine that could not be made: every request fails.
class FailingHandler final : public FrameHandler {
 public:
  bool perform(FaceRequest&) override { return false; }
  bool perform(TextRequest&) override { return false; }
};

}  // namespace

DeferredVision::DeferredVision(std::function<Engine()> make) {
  std::promise<Engine> promise;
  engine_ = promise.get_future();
  std::thread([promise = std::move(promise), make = std::move(make)]() mutable {
    promise.set_value(make());
  }).detach();
}

DeferredVision::~DeferredVision() {
  // Tearing the engine down could wait for a model still loading; the process
  // is about to end and gives everything back. So the engine, wherever it is
  // by now, is let go of without being destroyed.
  if (ready_ && ready_->ok()) static_cast<void>(ready_->value().release());
  if (engine_.valid()) static_cast<void>(new std::future<Engine>(std::move(engine_)));
}

const DeferredVision::Engine& DeferredVision::engine() const {
  if (!ready_) ready_.emplace(engine_.get());
  return *ready_;
}

std::unique_ptr<FrameHandler> DeferredVision::makeHandler(const Picture& picture,
                                                          DisplayRotation rotation) {
  const Engine& made = engine();
  if (!made) return std::make_unique<FailingHandler>();
  return made.value()->makeHandler(picture, rotation);
}

std::optional<Failure> DeferredVision::fault() const {
  const Engine& made = engine();
  if (!made) return made.failure();
  return made.value()->fault();
}

}  // namespace trimbay
