// The models of the build tree, for tests that load the engine in process.
#pragma once

#include <string>

#include "engine/model_paths.h"

namespace trimbay::test {

inline const std::string kModelFolder = TRIMBAY_TEST_MODEL_FOLDER;

inline ModelPaths builtModels() {
  return {TRIMBAY_TEST_RUNTIME_LIBRARY,
          kModelFolder + "/face_detection_back_256x256.onnx",
          kModelFolder + "/face_detection_front_128x128.onnx",
          kModelFolder + "/face_mesh.onnx",
          kModelFolder + "/face_mesh_lips.onnx",
          kModelFolder + "/text_detection.onnx",
          kModelFolder + "/text_recognition.onnx",
          kModelFolder + "/text_recognition_keys.txt",
          kModelFolder + "/latin.traineddata",
          kModelFolder + "/vietnamese.traineddata"};
}

}  // namespace trimbay::test
