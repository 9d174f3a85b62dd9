// The tool's one run: command line, opening, decoding, the frame loop, the
// report. Returns the exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/vision.h"
#include "driver/output.h"
#include "video/failure.h"

namespace trimbay {

// Makes the vision services once the command line has been read; a failure is
// a fault of the installation and ends the run with its message.
using VisionFactory = std::function<Expected<std::unique_ptr<VisionServices>>()>;

// `argv` is the whole process argument list, program name first.
int runAnalysis(const std::vector<std::string>& argv, const VisionFactory& makeVision,
                Output& output);

// The process entry: real streams and the built-in engines.
int runMain(int argc, char** argv);

}  // namespace trimbay
