// The engine, loaded on a thread of its own from the moment it is asked for,
// so that loading the models overlaps opening the file and decoding its first
// frames. The first frame that needs the engine waits for it; ready() tells
// whether it would.
//
// Made for a process that ends right after its run: the loading thread is
// detached and the engine is never torn down, so that a run that ends early
// (a wrong invocation, a file without video) does not wait for a model it will
// not use. The process ends with _Exit.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "analysis/vision.h"
#include "engine/engine.h"
#include "engine/runtime/model_paths.h"

namespace trimbay {

class BackgroundEngine final : public Vision {
 public:
  explicit BackgroundEngine(const ModelPaths& paths);
  ~BackgroundEngine() override;

  // Waits for the engine; a failure to load it is a fault of the
  // installation.
  Expected<std::unique_ptr<FrameVision>> frame(const Picture& picture, DisplayRotation rotation,
                                               double pixelAspect) override;
  Expected<std::unique_ptr<TextStream>> textStream() override;
  bool ready() override;

 private:
  std::future<Expected<Engine>> loading_;
  std::once_flag taken_;
  std::optional<Expected<Engine>> engine_;
  std::shared_ptr<std::atomic<bool>> loaded_;
};

}  // namespace trimbay
