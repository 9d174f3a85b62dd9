// Vision services whose engine is still being made on a background thread, so
// that loading the models overlaps opening the file and decoding its first
// frames. The first frame that needs the engine waits for it.
#pragma once

#include <future>
#include <memory>

#include "analysis/vision.h"

namespace trimbay {

class DeferredVision final : public VisionServices {
 public:
  using Engine = Expected<std::unique_ptr<VisionServices>>;
  explicit DeferredVision(std::future<Engine> engine) : engine_(std::move(engine)) {}

  std::unique_ptr<FrameHandler> makeHandler(const Picture& picture) override;
  // Waits for the engine: a failure to make it is a fault of the installation.
  std::optional<Failure> fault() const override;

 private:
  const Engine& engine() const;

  mutable std::future<Engine> engine_;
  mutable std::optional<Engine> ready_;
};

}  // namespace trimbay
