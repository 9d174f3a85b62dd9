// A file's frame rate as editors count it: the report's single-precision
// rate taken back to the exact rate it stands for (29.97 is 30000/1001), and
// frame numbers and timecodes at that rate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trimbay {

struct FrameRate {
  std::int64_t numerator = 25;
  std::int64_t denominator = 1;
  // Whether timecodes drop frame numbers (29.97 and 59.94): 00:01:00;02
  // follows 00:00:59;29.
  bool dropFrame = false;

  double perSecond() const { return static_cast<double>(numerator) / denominator; }
  // Frames a timecode counts per second: 30 for 29.97.
  int timecodeBase() const;
};

// The exact rate the report's `fps` stands for: an NTSC rate (24000/1001,
// 30000/1001, 60000/1001, 120000/1001) within 0.005 of it, else a whole
// rate within 0.005, else the value in thousandths. A rate that is not
// positive counts as 25.
FrameRate frameRateOf(double fps);

// The frame shown at `seconds` from the file's start: the nearest frame
// start, so that a time rounded to thousandths still names its frame.
std::int64_t frameAt(const FrameRate& rate, double seconds);

// The start of frame `frame` in seconds.
double secondsOfFrame(const FrameRate& rate, std::int64_t frame);

// The SMPTE timecode of frame `frame` counted from 00:00:00:00, as FFmpeg
// writes it: HH:MM:SS:FF, or HH:MM:SS;FF when the rate drops frames.
std::string timecodeOf(const FrameRate& rate, std::int64_t frame);

// The frame count from 00:00:00:00 of a timecode at `rate` ("01:00:00:00",
// or "01:00:00;00" where the rate drops frames, which FFmpeg counts), or
// nothing when `text` is not one: four fields of two digits, the frames
// below the rate's base.
std::optional<std::int64_t> framesOfTimecode(const FrameRate& rate, const std::string& text);

}  // namespace trimbay
