// The models of the build tree, for tests that load the engine in process.
#pragma once

#include <string>

#include "engine/runtime/model_paths.h"

namespace trimbay::test {

inline const std::string kModelFolder = TRIMBAY_TEST_MODEL_FOLDER;

inline ModelPaths builtModels() { return modelPathsIn(TRIMBAY_TEST_LIBRARY_FOLDER, kModelFolder); }

}  // namespace trimbay::test
