#pragma once

#include <string>

namespace trimbay {

// Where the engines' files are.
struct ModelPaths {
  std::string runtimeLibrary;
  std::string faceDetector;
  std::string landmarks;
  std::string textDetector;
  std::string textRecognizer;
  std::string textKeys;
};

// The files installed with the executable: their places relative to it are
// fixed at build time, so a build tree and an installed tree both work.
ModelPaths installedModelPaths();

}  // namespace trimbay
