// The tool's one run: command line, opening, decoding, the frame loop, the
// report. Returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "analysis/vision.h"
#include "driver/output.h"

namespace trimbay {

// `argv` is the whole process argument list, program name first.
int runAnalysis(const std::vector<std::string>& argv, VisionServices& vision, Output& output);

// The process entry: real streams and the built-in engines.
int runMain(int argc, char** argv);

}  // namespace trimbay
