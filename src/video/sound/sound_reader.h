// A file's sound, for judging where a voice is heard: its sound track decoded
// from one time to another, mixed down to one channel at the rate asked for.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "base/failure.h"

namespace trimbay {

struct SoundStretch {
  double start = 0;  // seconds, on the clock the tool's reports use, of the first sample
  int rate = 0;      // samples a second
};

// Decodes the sound of the file at `path` from `from` seconds to `to`,
// mixed to one channel of samples in [-1, 1] at `rate`, and hands them to
// `take` in order, a block at a time; `take` returns false to stop. The
// samples run on without gaps from the returned start. A failure names the
// file: it has no sound track, or its sound cannot be read.
Expected<SoundStretch> readSound(const std::string& path, double from, double to, int rate,
                                 const std::function<bool(std::span<const float>)>& take);

}  // namespace trimbay
