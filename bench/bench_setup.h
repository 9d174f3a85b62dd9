// What the bench tools share: the installed engine, and a clip decoded whole
// at a decode width. Each says what failed on standard error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/faces/face_reader.h"
#include "engine/runtime/model_paths.h"
#include "engine/runtime/onnx_runtime.h"
#include "video/video_source.h"

namespace trimbay::bench {

inline std::optional<Engine> loadEngine() {
  Expected<Engine> engine = Engine::load(installedModelPaths());
  if (!engine) {
    std::fprintf(stderr, "%s\n", engine.failure().message.c_str());
    return std::nullopt;
  }
  return std::move(*engine);
}

// The face models alone, as the engine reads faces with them.
inline std::optional<FaceReader> loadFaceReader() {
  const ModelPaths paths = installedModelPaths();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) {
    std::fprintf(stderr, "%s\n", runtime.failure().message.c_str());
    return std::nullopt;
  }
  Expected<FaceDetector> detector = FaceDetector::load(
      *runtime, paths.faceDetector, paths.closeUpFaceDetector, paths.poseFaceDetector);
  Expected<FaceMesh> mesh = FaceMesh::load(*runtime, paths.faceMesh);
  Expected<FaceMesh> lipMesh =
      FaceMesh::load(*runtime, paths.lipFaceMesh, FaceMesh::Model::refinedLips);
  for (const Failure* failure :
       {detector ? nullptr : &detector.failure(), mesh ? nullptr : &mesh.failure(),
        lipMesh ? nullptr : &lipMesh.failure()}) {
    if (failure) {
      std::fprintf(stderr, "%s\n", failure->message.c_str());
      return std::nullopt;
    }
  }
  return FaceReader(std::move(*detector), std::move(*mesh), std::move(*lipMesh));
}

// Opens `path` into `source` and starts decoding all of it.
inline bool decodeWhole(VideoSource& source, const std::string& path, double width,
                        VideoSource::Scaling scaling = VideoSource::Scaling::every) {
  Expected<void> done = source.open(path);
  if (done) done = source.beginDecoding(0, source.assetDuration(), width, scaling);
  if (!done) std::fprintf(stderr, "%s\n", done.failure().message.c_str());
  return static_cast<bool>(done);
}

}  // namespace trimbay::bench
