/*
 * Builds model paths from the running executable's folder and the folders set at build time,
 * leaving the text model fields empty.
 */
#include "analysis/model_paths.h"

#include <filesystem>
#include <system_error>

namespace trimbay {

namespace {

std::filesystem::path executableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, paths become relative to the working directory instead of failing
  // here.
  return error ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

ModelPaths installedModelPaths() {
  const std::filesystem::path folder = executableFolder();
  return {
      (folder / TRIMBAY_LIBRARY_FOLDER / "libonnxruntime.so.1").lexically_normal().string(),
      (folder / TRIMBAY_MODEL_FOLDER / "face_detection_back_256x256.onnx")
          .lexically_normal()
          .string(),
      TRIMBAY_LANDMARK_MODEL,
  };
}

}  // namespace trimbay
