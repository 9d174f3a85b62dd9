#include "driver/analysis_run.h"

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "command/message_line.h"
#include "driver/analysis_lanes.h"
#include "driver/frame_loop.h"
#include "driver/messages.h"
#include "driver/progress_line.h"
#include "driver/run_parameters.h"
#include "report/report_encoding.h"
#include "video/video_source.h"

namespace trimbay {

void keepFewAllocatorArenas() {
  // Measured at 2 and 4 arenas: the same speed, and 4 holds as little.
  constexpr int kArenas = 4;
  mallopt(M_ARENA_MAX, kArenas);
}

namespace {

int fail(Output& output, std::string_view message) {
  output.writeMessage(message);
  return 1;
}

int fail(Output& output, const Failure& failure) {
  return fail(output, oneLine(failure.message) + "\n");
}

// Truncated toward zero; 0 for a size that does not fit.
std::int64_t wholePixels(double size) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(size > -kLimit && size < kLimit)) return 0;
  return static_cast<std::int64_t>(size);
}

}  // namespace

Expected<RunParameters> readCommandLine(const std::vector<std::string>& argv) {
  std::optional<RunParameters> parsed = parseArguments(argv);
  if (!parsed) return Failure{std::string(messages::kUsage)};
  return *parsed;
}

Expected<void> openRange(RunParameters& parameters, VideoSource& source) {
  if (Expected<void> opened = source.open(parameters.url); !opened) {
    return Failure{oneLine(opened.failure().message) + "\n"};
  }
  if (!completeParameters(parameters, source.assetDuration())) {
    return Failure{std::string(messages::kEmptyRange)};
  }
  return {};
}

int runAnalysis(const std::vector<std::string>& argv, const VisionFactory& makeVision,
                Output& output, const LoopStart& from) {
  Expected<RunParameters> parsed = readCommandLine(argv);
  if (!parsed) return fail(output, parsed.failure().message);
  RunParameters& parameters = *parsed;

  Expected<std::unique_ptr<Vision>> vision = makeVision();
  if (!vision) return fail(output, vision.failure());

  VideoSource source;
  if (Expected<void> opened = openRange(parameters, source); !opened) {
    return fail(output, opened.failure().message);
  }
  // Most frames are read by the cut rule alone: only the sampled ones are
  // scaled.
  if (Expected<void> started =
          source.beginDecoding(from.decodeFrom.value_or(parameters.start), parameters.end,
                               parameters.decodeLimit, VideoSource::Scaling::onRequest);
      !started) {
    return fail(output, started.failure());
  }

  std::optional<ProgressLine> progress;
  if (parameters.progress) {
    progress.emplace(output, output.messagesToTerminal(), parameters.end - parameters.start, [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    });
  }
  Expected<LoopResult> loop = analyseFrames(
      source, parameters, **vision, analysisWorkers(),
      [&](double t) {
        if (progress) progress->update(t);
      },
      from);
  // Whatever comes next on standard error is the run's one message line.
  if (progress) progress->erase();
  if (!loop) return fail(output, loop.failure());

  if (std::optional<ReadFailure> failure = source.readFailure()) {
    std::string message(messages::kDecodeFailed);
    message += oneLine(failure->description.value_or(std::string(messages::kUnknownError)));
    message += '\n';
    return fail(output, message);
  }

  Report report;
  report.width = wholePixels(source.naturalSize().width);
  report.height = wholePixels(source.naturalSize().height);
  report.fps = static_cast<double>(source.frameRate());
  // A range that runs to the end of a file that states no duration lasts until
  // its last picture stops being shown.
  report.duration = !std::isinf(parameters.end) ? parameters.end - parameters.start
                    : loop->lastPictureEnd      ? *loop->lastPictureEnd - parameters.start
                                                : 0;
  report.frames = std::move(loop->frames);
  report.cuts = std::move(loop->cuts);

  // A report holding a number JSON cannot carry is a failure, not an empty
  // success.
  Expected<std::string> bytes = encodeReport(report);
  if (!bytes) return fail(output, bytes.failure());
  if (!output.writeReport(*bytes)) return fail(output, messages::kCannotWriteReport);
  return 0;
}

}  // namespace trimbay
