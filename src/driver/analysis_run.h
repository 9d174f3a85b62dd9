// The tool's one run: command line, opening, decoding, the frame loop, the
// report. Returns the exit status.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/vision.h"
#include "base/failure.h"
#include "driver/frame_loop.h"
#include "driver/output.h"

namespace trimbay {

// Makes the engine once the command line has been read; a failure is a fault
// of the installation and ends the run with its message.
using VisionFactory = std::function<Expected<std::unique_ptr<Vision>>()>;

// `argv` is the whole process argument list, program name first. With a
// `part`, the report holds that part's frames and cuts only (see
// part_plan.h).
int runAnalysis(const std::vector<std::string>& argv, const VisionFactory& makeVision,
                Output& output, const RangePart& part = {});

}  // namespace trimbay
