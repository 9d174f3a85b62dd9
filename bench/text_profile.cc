// scratch: times the text detector and recogniser separately
#include <chrono>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include "bench_setup.h"
#include "engine/engine.h"
#include "engine/rgb_picture.h"
#include "engine/text_detector.h"
#include "engine/text_recognizer.h"
#include "engine/pixel_boxes.h"
using namespace trimbay;
int main(int, char** argv) {
  auto paths = installedModelPaths();
  auto rt = onnx::Runtime::load(paths.runtimeLibrary);
  auto det = TextDetector::load(*rt, paths.textDetector);
  auto rec = TextRecognizer::load(*rt, paths.textRecognizer, paths.textKeys);
  VideoSource source;
  if (!bench::decodeWhole(source, argv[1], 640)) return 1;
  double next = 0, tDet = 0, tRec = 0, tRgb = 0; int n = 0, lines = 0;
  using C = std::chrono::steady_clock;
  auto ms = [](C::time_point a) { return std::chrono::duration<double, std::milli>(C::now() - a).count(); };
  while (auto frame = source.nextFrame()) {
    if (frame->presentationTime + 0.0005 < next) continue;
    // The first frame at least half a second after this one is read next, give or take the 0.5 ms
    // above.
    next = frame->presentationTime + 0.5;
    auto a = C::now();
    auto rgb = uprightRgb(frame->picture, frame->rotation, frame->pixelAspect);
    tRgb += ms(a);
    a = C::now();
    // The second argument grows with the picture: 4.32 for one 360 rows high.
    auto found = det->detect(*rgb, 0.012 * rgb->rows);
    tDet += ms(a);
    std::vector<cv::Mat> crops;
    // The crops are views into rgb's pixels, so rgb must outlive them; cutting them out falls in
    // neither timing.
    for (auto& l : *found) crops.push_back((*rgb)(pixelsCovering(l.box, rgb->size())));
    a = C::now();
    if (!crops.empty()) rec->readCrops(crops);
    tRec += ms(a);
    ++n; lines += found->size();
  }
  // Recognition is averaged twice, over readings and over lines: 240 ms for 3 readings with 12
  // lines gives 80 ms and 20 ms.
  std::printf("%d readings, %d lines: rgb %.1f ms, detect %.1f ms, recognise %.1f ms per reading (%.1f per line)\n", n, lines, tRgb / n, tDet / n, tRec / n, tRec / lines);
}
