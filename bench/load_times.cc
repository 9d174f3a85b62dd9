// Times the engine's loading, part by part, as a run loads it on its
// background thread: ONNX Runtime, each model, and Tesseract's Latin-script
// model (the Vietnamese-script one is read in only when a line needs it).
// Then each language's word list, which is loaded when a line first needs
// it, with the memory it takes.
//
//   load_times
#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/engine.h"
#include "engine/text/word_lists.h"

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

  // The resident set, in kB.
  auto resident = [] {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * 4;
  };
  const char* names[] = {"English", "French", "German",    "Spanish", "Portuguese",
                         "Polish",  "Danish", "Icelandic", "Turkish", "Vietnamese"};
  WordLists words(paths);
  for (std::size_t i = 0; i < kLanguages; ++i) {
    const long before = resident();
    begin = Clock::now();
    const bool ok = words.known(static_cast<Language>(i), "a").ok();
    const Clock::time_point now = Clock::now();
    std::printf("%-26s %6.0f ms %6.1f MB%s\n", (std::string("word list, ") + names[i]).c_str(),
                std::chrono::duration<double, std::milli>(now - begin).count(),
                static_cast<double>(resident() - before) / 1024, ok ? "" : "  (failed)");
  }
  return 0;
}
