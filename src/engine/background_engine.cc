#include "engine/background_engine.h"

#include <thread>

#include "engine/engine_frame.h"

namespace trimbay {

BackgroundEngine::BackgroundEngine(const ModelPaths& paths)
    : loaded_(std::make_shared<std::atomic<bool>>(false)) {
  std::promise<Expected<Engine>> promise;
  loading_ = promise.get_future();
  std::thread([promise = std::move(promise), paths, loaded = loaded_]() mutable {
    promise.set_value(Engine::load(paths));
    loaded->store(true, std::memory_order_release);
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
  std::call_once(taken_, [this] { engine_.emplace(loading_.get()); });
  if (!*engine_) return engine_->failure();
  return std::unique_ptr<FrameVision>(
      std::make_unique<EngineFrame>(engine_->value(), picture, rotation, pixelAspect));
}

Expected<std::unique_ptr<TextStream>> BackgroundEngine::textStream() {
  std::call_once(taken_, [this] { engine_.emplace(loading_.get()); });
  if (!*engine_) return engine_->failure();
  Expected<std::unique_ptr<EngineTextStream>> stream = engine_->value().textStream();
  if (!stream) return stream.failure();
  return std::unique_ptr<TextStream>(std::move(*stream));
}

bool BackgroundEngine::ready() { return loaded_->load(std::memory_order_acquire); }

}  // namespace trimbay
