// Times the face step and the text step on the frames the tool would sample
// from a clip, on one core, and prints the median and 95th percentile of each.
//
//   step_bench <clip> [--width 640] [--fps 6] [--text-every 0.5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/cut_detector.h"
#include "analysis/face_step.h"
#include "analysis/frame_signature.h"
#include "analysis/sample_schedule.h"
#include "analysis/text_step.h"
#include "bench_setup.h"
#include "engine/engine.h"
#include "engine/engine_frame.h"
#include "video/video_source.h"

using namespace trimbay;

namespace {

void report(const char* name, std::vector<double> millis, std::size_t found, const char* unit) {
  if (millis.empty()) return;
  std::sort(millis.begin(), millis.end());
  auto at = [&](double q) { return millis[static_cast<std::size_t>(q * (millis.size() - 1))]; };
  std::printf("%s over %zu frames (%zu %s): median %.1f ms, p95 %.1f ms, max %.1f ms\n", name,
              millis.size(), found, unit, at(0.5), at(0.95), millis.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: step_bench <clip> [--width px] [--fps n] [--text-every s]\n");
    return 2;
  }
  double width = 640, fps = 6, textEvery = 0.5;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--width") width = std::stod(argv[i + 1]);
    if (option == "--fps") fps = std::stod(argv[i + 1]);
    if (option == "--text-every") textEvery = std::stod(argv[i + 1]);
  }
  std::optional<Engine> engine = bench::loadEngine();
  VideoSource source;
  if (!engine || !bench::decodeWhole(source, argv[1], width, VideoSource::Scaling::onRequest))
    return 1;
  Expected<std::unique_ptr<EngineTextStream>> text = engine->textStream();
  if (!text) return std::fprintf(stderr, "%s\n", text.failure().message.c_str()), 1;

  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  };
  // CPU time of this thread, which the decoder's threads beside it do not
  // change: steadier than the wall clock on a busy machine.
  auto cpuMillis = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  };
  std::vector<double> faceMillis, textMillis, faceCpu, detectedCpu, followedCpu;
  std::size_t faces = 0, lines = 0;
  // The tool's own schedules and cut rule, so faces are detected and
  // followed on the frames where the tool does.
  SampleSchedule schedule{.interval = 1 / fps, .textEvery = textEvery};
  CutDetector cuts;
  FaceTracks tracks;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    const double t = frame->presentationTime;
    const FrameDue due = advance(schedule, t, cuts.observe(t, signature(*frame)));
    if (!due.sample) continue;
    if (!source.scale(*frame)) return 1;
    if (due.detect) tracks = {};
    // The face step's time includes the picture's conversion to RGB, which
    // the text step of the same frame then shares.
    EngineFrame engineFrame(*engine, frame->picture, frame->rotation, frame->pixelAspect);
    auto begin = Clock::now();
    const double cpuBegin = cpuMillis();
    faces += measureFaces(frame->picture, engineFrame, tracks).size();
    faceMillis.push_back(since(begin));
    faceCpu.push_back(cpuMillis() - cpuBegin);
    (due.detect ? detectedCpu : followedCpu).push_back(faceCpu.back());
    if (due.text) {
      begin = Clock::now();
      if (due.afresh) (*text)->restart();
      if (due.wholeText) (*text)->detectWholeNext();
      lines += readTextLines(engineFrame, **text).size();
      textMillis.push_back(since(begin));
    }
  }
  report("face step", faceMillis, faces, "faces");
  report("face step, CPU time", faceCpu, faces, "faces");
  report("  on frames where the detectors ran", detectedCpu, detectedCpu.size(), "frames");
  report("  on frames where faces were followed", followedCpu, followedCpu.size(), "frames");
  report("text step", textMillis, lines, "lines");
  const TextReader::Counts& counts = (*text)->counts();
  if (counts.readings > 0) {
    std::printf(
        "text: %d readings, %d with the detector over the whole picture, %d over changed parts, "
        "%d parts of the lower third searched finer, %d lines recognised, %d read by Tesseract\n",
        counts.readings, counts.detections, counts.partDetections, counts.finerSearches,
        counts.recognitions, counts.secondReadings);
    std::printf(
        "text CPU: %.0f ms in all, %.0f looking for lines, %.0f in the lower third's finer "
        "search, %.0f recognising\n",
        counts.totalMillis, counts.detectMillis, counts.finerMillis, counts.recogniseMillis);
  }
  return 0;
}
