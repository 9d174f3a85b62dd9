/*
 * Works out where the runtime library and the model files lie, starting from the running
 * executable's folder, and probes them in a fixed order for the first one that cannot be opened.
 */
#include "engine/model_paths.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace trimbay {

namespace {

std::filesystem::path executableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the paths become relative to the working directory.
  return error ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

ModelPaths installedModelPaths() {
  const std::filesystem::path folder = executableFolder();
  // Normalising works on the text alone: "/opt/app/bin/../models" becomes "/opt/app/models"
  // without touching the disk.
  auto at = [&](const std::filesystem::path& place) { return place.lexically_normal().string(); };
  const std::filesystem::path models = folder / TRIMBAY_MODEL_FOLDER;
  // These fill ModelPaths by position. All are strings, so two swapped lines would still compile.
  return {
      at(folder / TRIMBAY_LIBRARY_FOLDER / "libonnxruntime.so.1"),
      at(models / "face_detection_back_256x256.onnx"),
      at(models / "face_detection_front_128x128.onnx"),
      at(models / "face_mesh.onnx"),
      at(models / "face_mesh_lips.onnx"),
      at(models / "text_detection.onnx"),
      at(models / "text_recognition.onnx"),
      at(models / "text_recognition_keys.txt"),
      at(models / "latin.traineddata"),
      at(models / "vietnamese.traineddata"),
  };
}

Expected<void> missingModel(const ModelPaths& paths) {
  for (const std::string* path :
       {&paths.runtimeLibrary, &paths.faceDetector, &paths.closeUpFaceDetector, &paths.faceMesh,
        &paths.lipFaceMesh, &paths.textDetector, &paths.textRecognizer, &paths.textKeys,
        &paths.latinText, &paths.vietnameseText}) {
    if (!std::ifstream(*path, std::ios::binary).good()) {
      // Comparing addresses, not text, tells the library from the models.
      const char* what = path == &paths.runtimeLibrary ? "cannot load " : "cannot load model ";
      return Failure{what + *path + ": cannot open the file"};
    }
  }
  return {};
}

}  // namespace trimbay
