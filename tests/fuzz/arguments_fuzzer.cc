// Fuzzes the command line: the input is the argument vector, split on NUL
// bytes. Whatever it holds, the parameters end up within their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/run_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> argv{"trimbay-vision"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      argv.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  argv.push_back(current);

  std::optional<trimbay::RunParameters> parsed = trimbay::parseArguments(argv);
  if (!parsed) return 0;
  if (!(parsed->sampleFPS >= 1 && parsed->sampleFPS <= 30) || !(parsed->textEvery >= 0)) {
    __builtin_trap();
  }
  for (double duration : {0.0, 2.5, 3600.0, -1.0, double{NAN}, double{INFINITY}}) {
    trimbay::RunParameters p = *parsed;
    if (!trimbay::completeParameters(p, duration)) continue;
    if (!(p.start < p.end) || !(p.end <= duration || std::isnan(duration)) ||
        !(p.decodeLimit >= 320 && p.decodeLimit <= 3840)) {
      __builtin_trap();
    }
  }
  return 0;
}
