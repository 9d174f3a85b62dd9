// Times the face step on the frames the tool would sample from a clip, one
// core, and prints the median and 95th percentile per frame.
//
//   face_step_bench <clip> [--width 640] [--fps 6]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/vision_engine.h"
#include "analysis/face_step.h"
#include "video/video_source.h"

using namespace trimbay;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: face_step_bench <clip> [--width px] [--fps n]\n");
    return 2;
  }
  double width = 640, fps = 6;
  // Options are read as name and value pairs, so a last name without a value is ignored.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--width") width = std::stod(argv[i + 1]);
    if (std::string(argv[i]) == "--fps") fps = std::stod(argv[i + 1]);
  }
  Expected<std::unique_ptr<VisionEngine>> engine = VisionEngine::create(installedModelPaths());
  if (!engine) {
    std::fprintf(stderr, "%s\n", engine.failure().message.c_str());
    return 1;
  }
  VideoSource source;
  if (auto failure = source.open(argv[1])) {
    std::fprintf(stderr, "%s\n", failure->message.c_str());
    return 1;
  }
  if (auto failure = source.beginDecoding(0, source.assetDuration(), width)) {
    std::fprintf(stderr, "%s\n", failure->message.c_str());
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  std::vector<double> millis;
  std::size_t faces = 0;
  double next = 0;
  bool first = true;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    // Half a millisecond of slack keeps a frame that lands just short of its due time.
    if (frame->presentationTime + 0.0005 < next) continue;
    // The next due time counts from the frame taken, not from a fixed grid: at 6 a second and
    // frames 0.04 s apart, 0 makes 0.167 due, the frame at 0.16 is passed over and 0.20 is taken.
    next = frame->presentationTime + 1 / fps;
    const auto begin = Clock::now();
    FaceStepResult result = measureFaces(frame->picture, **engine);
    // Only measureFaces lies between the clock readings; decoding is left out.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    // The first face waits for the shape model to finish loading.
    if (first && !result.faces.empty()) {
      // This frame's time and faces stay out of the totals, while faceless frames before it are
      // counted.
      std::printf("first frame with a face (includes the shape model load): %.1f ms\n", ms);
      first = false;
      continue;
    }
    millis.push_back(ms);
    faces += result.faces.size();
  }
  if (millis.empty()) return 1;
  std::sort(millis.begin(), millis.end());
  // Needs sorted, non-empty timings; the index is cut down to a whole number, so with 200 of them
  // p95 reads index 189 (0.95 × 199 = 189.05).
  const auto at = [&](double q) { return millis[static_cast<std::size_t>(q * (millis.size() - 1))]; };
  std::printf("face step over %zu sampled frames (%zu faces): median %.1f ms, p95 %.1f ms, max %.1f ms\n",
              millis.size(), faces, at(0.5), at(0.95), millis.back());
  return 0;
}
