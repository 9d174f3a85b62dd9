/*
 * Recovers an exact fraction from a rounded frame rate and converts between seconds, frame numbers
 * and timecodes with it. The fraction from frameRateOf is what the other functions compute with,
 * so that long files do not drift.
 */
#include "export/frame_rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavutil/rational.h>
#include <libavutil/timecode.h>
}

namespace trimbay {

namespace {

// Small enough to keep neighbours apart: 23.976 and 24 differ by 0.024.
constexpr double kSameRate = 0.005;

}  // namespace

int FrameRate::timecodeBase() const { return static_cast<int>(std::lround(perSecond())); }

FrameRate frameRateOf(double fps) {
  // Written as a negation so that NaN is caught as well.
  if (!(fps > 0) || !std::isfinite(fps)) return FrameRate{};
  for (std::int64_t whole : {24000, 30000, 60000, 120000}) {
    if (std::abs(fps - whole / 1001.0) < kSameRate) {
      return FrameRate{whole, 1001, whole == 30000 || whole == 60000};
    }
  }
  const double rounded = std::round(fps);
  if (std::abs(fps - rounded) < kSameRate) {
    return FrameRate{static_cast<std::int64_t>(rounded), 1, false};
  }
  // A rate such as 12.5 becomes 12500/1000.
  return FrameRate{static_cast<std::int64_t>(std::llround(fps * 1000)), 1000, false};
}

std::int64_t frameAt(const FrameRate& rate, double seconds) {
  // At 30000/1001, 10 seconds is 299.7 frames and gives frame 300.
  return std::llround(seconds * rate.numerator / rate.denominator);
}

double secondsOfFrame(const FrameRate& rate, std::int64_t frame) {
  return static_cast<double>(frame) * rate.denominator / rate.numerator;
}

std::string timecodeOf(const FrameRate& rate, std::int64_t frame) {
  AVTimecode timecode;
  const AVRational r{static_cast<int>(rate.numerator), static_cast<int>(rate.denominator)};
  // Timecodes start again from zero after 24 hours, as in the fallback below.
  const int flags = AV_TIMECODE_FLAG_24HOURSMAX | (rate.dropFrame ? AV_TIMECODE_FLAG_DROPFRAME : 0);
  if (av_timecode_init(&timecode, r, flags, 0, nullptr) != 0) {
    // A rate FFmpeg keeps no timecode for (12.5): count whole seconds and
    // frames at its nearest whole rate.
    const std::int64_t base = std::max(1, rate.timecodeBase());
    const std::int64_t seconds = frame / base;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(frame % base));
    return text;
  }
  char text[AV_TIMECODE_STR_SIZE];
  av_timecode_make_string(&timecode, text, static_cast<int>(frame));
  return text;
}

}  // namespace trimbay
