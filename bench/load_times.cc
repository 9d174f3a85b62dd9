// Times the engine's loading, part by part, as a run loads it on its
// background thread: ONNX Runtime, each model, and Tesseract's Latin-script
// model (the Vietnamese-script one is read in only when a line needs it).
//
//   load_times
#include <chrono>
#include <cstdio>

#include "engine/engine.h"

using namespace trimbay;

int main() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point begin = Clock::now();
  auto lap = [&](const char* what, bool ok) {
    const Clock::time_point now = Clock::now();
    std::printf("%-26s %6.0f ms%s\n", what,
                std::chrono::duration<double, std::milli>(now - begin).count(),
                ok ? "" : "  (failed)");
    begin = now;
    return ok;
  };
  const ModelPaths paths = installedModelPaths();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!lap("ONNX Runtime", runtime.ok())) return 1;
  lap("face detectors", FaceDetector::load(*runtime, paths.faceDetector, paths.closeUpFaceDetector,
                                           paths.poseFaceDetector)
                            .ok());
  lap("face mesh", FaceMesh::load(*runtime, paths.faceMesh).ok());
  lap("attention face mesh",
      FaceMesh::load(*runtime, paths.lipFaceMesh, FaceMesh::Model::refinedLips).ok());
  lap("text detector", TextDetector::load(*runtime, paths.textDetector).ok());
  lap("text recogniser", TextRecognizer::load(*runtime, paths.textRecognizer, paths.textKeys).ok());
  lap("Tesseract", LatinReader::load(paths.latinText, paths.vietnameseText).ok());
  return 0;
}
