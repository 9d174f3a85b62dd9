/*
 * Turns a measured frame rate into an exact fraction and converts between seconds, frame numbers
 * and timecodes at it. Everything after frameRateOf works from the numerator, denominator and drop
 * flag it settles, so rounding in the reported rate doesn't build up over a long file. Timecodes
 * go through FFmpeg first, and both directions fall back to the same whole base when it refuses
 * the rate, so they still agree with each other.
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

// Small enough to keep neighbours apart: 24000/1001 and 24 differ by about 0.024, so 23.976 can't
// match both.
constexpr double kSameRate = 0.005;

}  // namespace

int FrameRate::timecodeBase() const { return static_cast<int>(std::lround(perSecond())); }

FrameRate frameRateOf(double fps) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends up at the
  // default 25/1.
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
  // The fraction is not reduced: 12.5 becomes 12500/1000.
  return FrameRate{static_cast<std::int64_t>(std::llround(fps * 1000)), 1000, false};
}

std::int64_t frameAt(const FrameRate& rate, double seconds) {
  // At 30000/1001, frame 100 starts at 3.33667 s; given as 3.337 it comes to 100.01 and rounds
  // back to 100.
  return std::llround(seconds * rate.numerator / rate.denominator);
}

double secondsOfFrame(const FrameRate& rate, std::int64_t frame) {
  return static_cast<double>(frame) * rate.denominator / rate.numerator;
}

std::string timecodeOf(const FrameRate& rate, std::int64_t frame) {
  AVTimecode timecode;
  const AVRational r{static_cast<int>(rate.numerator), static_cast<int>(rate.denominator)};
  const int flags = AV_TIMECODE_FLAG_24HOURSMAX | (rate.dropFrame ? AV_TIMECODE_FLAG_DROPFRAME : 0);
  if (av_timecode_init(&timecode, r, flags, 0, nullptr) != 0) {
    // A rate FFmpeg keeps no timecode for (12.5): count whole seconds and
    // frames at its nearest whole rate.
    const std::int64_t base = std::max(1, rate.timecodeBase());
    // At 12.5 the base rounds to 13, so frame 30 is 2 seconds and 4 frames, 00:00:02:04. Hours
    // wrap at 24, as the flag asks of FFmpeg above.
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

std::optional<std::int64_t> framesOfTimecode(const FrameRate& rate, const std::string& text) {
  // HH:MM:SS:FF, the last separator ; or : (FFmpeg also takes . and ,).
  if (text.size() != 11) return std::nullopt;
  for (std::size_t k : {0, 1, 3, 4, 6, 7, 9, 10}) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  }
  if (text[2] != ':' || text[5] != ':' || (text[8] != ':' && text[8] != ';')) return std::nullopt;
  const int frames = (text[9] - '0') * 10 + (text[10] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  const int seconds = (text[6] - '0') * 10 + (text[7] - '0');
  if (frames >= rate.timecodeBase() || minutes > 59 || seconds > 59) return std::nullopt;
  // At a rate that drops frames, a timecode counts them dropped however it is
  // spelt, as the EDL writes them.
  std::string spelt = text;
  // FFmpeg takes the drop setting from this separator. With it, 00:01:00;02 at 29.97 is 1802
  // counted frames less the 2 dropped, frame 1800.
  if (rate.dropFrame) spelt[8] = ';';
  AVTimecode timecode;
  const AVRational r{static_cast<int>(rate.numerator), static_cast<int>(rate.denominator)};
  if (av_timecode_init_from_string(&timecode, r, spelt.c_str(), nullptr) != 0) {
    // A rate FFmpeg keeps no timecode for: count at its nearest whole rate.
    const std::int64_t base = std::max(1, rate.timecodeBase());
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    return ((hours * 60 + minutes) * 60 + seconds) * base + frames;
  }
  return timecode.start;
}

}  // namespace trimbay
