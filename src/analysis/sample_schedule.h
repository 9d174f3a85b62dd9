// Which frames are sampled and on which of them text is read. A frame is
// sampled when the next sample is due, or at a cut, which makes it due at
// once; the next is then due one interval later. Text is read on a sampled
// frame once it is due, and is then due again `textEvery` later.
//
// The text reader remembers its last reading, so as not to read again a line
// still on screen; that memory starts afresh with the first reading of every
// kTextMemorySpan seconds of the range. A run over part of the range that
// begins at such a span then reads as the whole run does.
//
// Faces are found by the detector on some sampled frames and followed from
// one sampled frame to the next in between. Each detection starts a stretch
// of frames measured in order, on the first sampled frame of the range, at
// every cut, at the first sampled frame of every text memory span, and
// otherwise kFaceDetectionEvery after the last. Where stretches begin
// depends on times and cuts alone, so any number of workers, and any part of
// a split run, meets them at the same frames.
#pragma once

#include <cstdint>
#include <optional>

namespace trimbay {

constexpr double kTextMemorySpan = 30;
// At most this long between two detections of the faces: a face that comes
// into the picture is found within it.
constexpr double kFaceDetectionEvery = 0.5;
// At most this long between two readings of text that look for lines over
// the whole picture; the readings between look only where it changed.
constexpr double kWholeTextEvery = 2;
// The span of the range that time `t` of the range falls in: 0 for the first
// kTextMemorySpan seconds, 1 for the next, and so on.
std::int64_t memorySpan(double t);

struct SampleSchedule {
  double interval = 1.0 / 6;
  double textEvery = 0.5;  // 0: text is never read
  double nextSample = 0;
  double nextText = 0;
  // The span of the last reading of text; nothing before the first.
  std::optional<std::int64_t> lastTextSpan = std::nullopt;
  double nextDetection = 0;
  // The span of the last sampled frame; nothing before the first.
  std::optional<std::int64_t> lastSampleSpan = std::nullopt;
  double nextWholeText = 0;
};

struct FrameDue {
  bool sample = false;
  bool text = false;
  // The text reader is to forget its earlier readings first.
  bool afresh = false;
  // The reading looks for lines over the whole picture: at the first reading
  // of every text memory span, and otherwise kWholeTextEvery after the last.
  bool wholeText = false;
  // The faces are detected on this frame, which starts a stretch of frames
  // whose faces are followed from it.
  bool detect = false;
};

// What is due at the frame at time `t` (a cut when `cut`); moves the schedule on.
FrameDue advance(SampleSchedule& schedule, double t, bool cut);

}  // namespace trimbay
