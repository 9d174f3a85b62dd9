// The tool's one run: command line, opening, decoding, the frame loop, the
// report. Returns the exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/vision.h"
#include "base/failure.h"
#include "command/output.h"
#include "driver/frame_loop.h"
#include "driver/run_parameters.h"
#include "video/video_source.h"

namespace trimbay {

// Makes the engine once the command line has been read; a failure is a fault
// of the installation and ends the run with its message.
using VisionFactory = std::function<Expected<std::unique_ptr<Vision>>()>;

// The run's set-up, shared by the tools that run it in parts. Each failure
// is the run's own message, with its line feed.
//
// The command line (`argv`: the whole process argument list, program name
// first).
Expected<RunParameters> readCommandLine(const std::vector<std::string>& argv);
// Opens the video and completes the range with its duration.
Expected<void> openRange(RunParameters& parameters, VideoSource& source);

// For a process that runs the analysis: glibc's allocator keeps at most a
// few arenas, where by default each thread may get one of its own and keep
// what it freed (with 15 workers at 2160p, about 20 MB more at the peak).
// Call before any thread starts.
void keepFewAllocatorArenas();

// `argv` is the whole process argument list, program name first. From a
// later `from` than the range's start, the report holds the frames and cuts
// of the spans it names only (see analyseFrames).
int runAnalysis(const std::vector<std::string>& argv, const VisionFactory& makeVision,
                Output& output, const LoopStart& from = {});

}  // namespace trimbay
