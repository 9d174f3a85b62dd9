#pragma once

#include <optional>
#include <string>

#include "base/failure.h"

namespace trimbay {

// Where the engines' files are.
struct ModelPaths {
  std::string runtimeLibrary;
  std::string faceDetector;         // BlazeFace, back camera: faces near and far
  std::string closeUpFaceDetector;  // BlazeFace, front camera: close-ups
  std::string poseFaceDetector;     // UltraFace: faces in every pose, for the others' misses
  std::string faceMesh;             // the 468-point face mesh
  std::string lipFaceMesh;          // the attention face mesh, with refined lips
  std::string textDetector;
  std::string textRecognizer;
  std::string textKeys;
  std::string latinText;       // Tesseract's Latin-script model, for accents
  std::string vietnameseText;  // its Vietnamese-script model, for stacked accents
  std::string voiceActivity;   // where a voice is heard, for who speaks (the exporter's)
  // The languages' Hunspell word lists (.dic), each with its affix rules
  // beside it (.aff): the words a Latin line's accents are checked against.
  std::string englishWords;
  std::string frenchWords;
  std::string germanWords;
  std::string spanishWords;
  std::string portugueseWords;
  std::string polishWords;
  std::string danishWords;
  std::string icelandicWords;
  std::string turkishWords;
  std::string vietnameseWords;
};

// The engine's files in `libraryFolder` (the runtime library) and
// `modelFolder` (the others), under the names the list of them gives.
ModelPaths modelPathsIn(const std::string& libraryFolder, const std::string& modelFolder);

// The files installed with the executable: their places relative to it are
// fixed at build time, so a build tree and an installed tree both work.
ModelPaths installedModelPaths();

// The first file that cannot be opened for reading, as the failure to report;
// nothing when every file is there. Cheap: nothing is loaded.
Expected<void> missingModel(const ModelPaths& paths);

}  // namespace trimbay
