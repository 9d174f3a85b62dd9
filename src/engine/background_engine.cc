#include "engine/background_engine.h"

#include <thread>

#include "engine/engine_frame.h"

namespace trimbay {

BackgroundEngine::BackgroundEngine(const ModelPaths& paths) {
  std::promise<Expected<Engine>> promise;
  loading_ = promise.get_future();
  std::thread([promise = std::move(promise), paths]() mutable {
    promise.set_value(Engine::load(paths));
  }).detach();
}

BackgroundEngine::~BackgroundEngine() {
  // Tearing the engine down could wait for a model still loading; the process
  // is about to end and gives everything back. So the engine, wherever it is
  // by now, is let go of without being destroyed.
  if (engine_) static_cast<void>(new Expected<Engine>(std::move(*engine_)));
  if (loading_.valid()) static_cast<void>(new std::future<Expected<Engine>>(std::move(loading_)));
}

Expected<std::unique_ptr<FrameVision>> BackgroundEngine::frame(const Picture& picture,
                                                               DisplayRotation rotation,
                                                               double pixelAspect) {
  if (!engine_) engine_.emplace(loading_.get());
  if (!*engine_) return engine_->failure();
  return std::unique_ptr<FrameVision>(
      std::make_unique<EngineFrame>(engine_->value(), picture, rotation, pixelAspect));
}

}  // namespace trimbay
