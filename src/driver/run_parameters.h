// The command line and the run parameters it sets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimbay {

struct RunParameters {
  // The process arguments without the program name.
  std::vector<std::string> args;
  // Absolute path of the video file.
  std::string url;
  double start = 0;
  double sampleFPS = 6;
  double textEvery = 0.5;
  // Set by completeParameters(). Infinite when the range runs to the end of a
  // file that states no duration: the report's duration is then measured on
  // the pictures decoded.
  double end = 0;
  double decodeLimit = 640;
  // --progress: how far the run has got, on standard error.
  bool progress = false;
};

// First phase, before the video is opened. `argv` is the whole process argument
// list, program name first. Nothing means a wrong invocation: the usage text is
// then the message.
std::optional<RunParameters> parseArguments(const std::vector<std::string>& argv);

// Second phase, once the file's duration is known: sets `end` and
// `decodeLimit`. False means the range is empty ("--end must be after --start").
// An `assetDuration` that is not a number (none stated) bounds nothing.
bool completeParameters(RunParameters& parameters, double assetDuration);

}  // namespace trimbay
