// Vision services whose engine is still being made on a background thread, so
// that loading the models overlaps opening the file and decoding its first
// frames. The first frame that needs the engine waits for it.
//
// Made for a process that ends right after its run: the loading thread is
// detached and the engine is never torn down, so that a run that ends early
// (a wrong invocation, a file without video) does not wait for a model it will
// not use. The process ends with _Exit.
#pragma once

#include <functional>
#include <future>
#include <memory>

#include "analysis/vision.h"

namespace trimbay {

class DeferredVision final : public VisionServices {
 public:
  using Engine = Expected<std::unique_ptr<VisionServices>>;
  // Starts `make` on a thread of its own.
  explicit DeferredVision(std::function<Engine()> make);
  ~DeferredVision() override;

  std::unique_ptr<FrameHandler> makeHandler(const Picture& picture,
                                            DisplayRotation rotation) override;
  // Waits for the engine: a failure to make it is a fault of the installation.
  std::optional<Failure> fault() const override;

 private:
  const Engine& engine() const;

  mutable std::future<Engine> engine_;
  mutable std::optional<Engine> ready_;
};

}  // namespace trimbay
