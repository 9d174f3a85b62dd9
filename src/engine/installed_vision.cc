/*
 * Looks for a missing model file before building the engine, so that case returns a failure and no
 * engine is made.
 */
#include "engine/installed_vision.h"

#include "engine/background_engine.h"
#include "engine/runtime/model_paths.h"

namespace trimbay {

Expected<std::unique_ptr<Vision>> installedVision() {
  const ModelPaths paths = installedModelPaths();
  if (Expected<void> found = missingModel(paths); !found) return found.failure();
  return std::unique_ptr<Vision>(std::make_unique<BackgroundEngine>(paths));
}

}  // namespace trimbay
