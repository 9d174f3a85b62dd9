#include "driver/run_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "command/arguments.h"

namespace trimbay {

namespace {

// Above `high` becomes `high`; then below `low`, or not a number, becomes `low`.
double clampOrLow(double value, double low, double high) {
  if (value > high) value = high;
  if (value < low || std::isnan(value)) value = low;
  return value;
}

}  // namespace

std::optional<RunParameters> parseArguments(const std::vector<std::string>& argv) {
  RunParameters p;
  if (!argv.empty()) p.args.assign(argv.begin() + 1, argv.end());
  if (p.args.size() < 2 || p.args[0] != "faces") return std::nullopt;
  p.url = absolutePath(p.args[1]);
  p.start = argument("--start", p.args).value_or(0);
  p.sampleFPS = clampOrLow(argument("--fps", p.args).value_or(6), 1, 30);
  p.textEvery = argument("--text-every", p.args).value_or(0.5);
  if (!(p.textEvery >= 0)) p.textEvery = 0;
  p.progress = std::find(p.args.begin() + 2, p.args.end(), "--progress") != p.args.end();
  return p;
}

bool completeParameters(RunParameters& p, double assetDuration) {
  // A file that states no duration is read to its end, unless --end says
  // otherwise.
  const double defaultEnd =
      std::isnan(assetDuration) ? std::numeric_limits<double>::infinity() : assetDuration;
  p.end = argument("--end", p.args).value_or(defaultEnd);
  if (assetDuration < p.end) p.end = assetDuration;
  if (!(p.start < p.end)) return false;
  p.decodeLimit = clampOrLow(argument("--width", p.args).value_or(640), 320, 3840);
  return true;
}

}  // namespace trimbay
