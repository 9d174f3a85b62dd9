// scratch: times the engine's loading, model by model
#include <chrono>
#include <cstdio>
#include "engine/engine.h"
#include "engine/latin_reader.h"
using namespace trimbay;
int main() {
  using C = std::chrono::steady_clock;
  auto ms = [](C::time_point a) { return std::chrono::duration<double, std::milli>(C::now() - a).count(); };
  auto p = installedModelPaths();
  // The clock restarts after each print, so a lap holds one load and not the printing before it.
  auto a = C::now();
  // Loaded first because the face and text models below are all given this runtime.
  auto rt = onnx::Runtime::load(p.runtimeLibrary); std::printf("runtime %.0f ms\n", ms(a)); a = C::now();
  // Each result stays in a variable until main returns, so no lap includes the freeing of an
  // earlier model.
  auto fd = FaceDetector::load(*rt, p.faceDetector, p.closeUpFaceDetector); std::printf("face detectors %.0f ms\n", ms(a)); a = C::now();
  auto m1 = FaceMesh::load(*rt, p.faceMesh); std::printf("mesh %.0f ms\n", ms(a)); a = C::now();
  auto m2 = FaceMesh::load(*rt, p.lipFaceMesh, FaceMesh::Model::refinedLips); std::printf("lip mesh %.0f ms\n", ms(a)); a = C::now();
  auto td = TextDetector::load(*rt, p.textDetector); std::printf("text detector %.0f ms\n", ms(a)); a = C::now();
  auto tr = TextRecognizer::load(*rt, p.textRecognizer, p.textKeys); std::printf("text recogniser %.0f ms\n", ms(a)); a = C::now();
  // This one is given no ONNX runtime, only two model paths.
  auto lr = LatinReader::load(p.latinText, p.vietnameseText); std::printf("tesseract %.0f ms\n", ms(a)); a = C::now();
}
