// What the bench tools share: the installed engine, and a clip decoded whole
// at a decode width. Each says what failed on standard error.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "video/video_source.h"

namespace trimbay::bench {

inline std::optional<Engine> loadEngine() {
  Expected<Engine> engine = Engine::load(installedModelPaths());
  if (!engine) {
    std::fprintf(stderr, "%s\n", engine.failure().message.c_str());
    return std::nullopt;
  }
  return std::move(*engine);
}

// Opens `path` into `source` and starts decoding all of it.
inline bool decodeWhole(VideoSource& source, const std::string& path, double width,
                        VideoSource::Scaling scaling = VideoSource::Scaling::every) {
  Expected<void> done = source.open(path);
  if (done) done = source.beginDecoding(0, source.assetDuration(), width, scaling);
  if (!done) std::fprintf(stderr, "%s\n", done.failure().message.c_str());
  return static_cast<bool>(done);
}

}  // namespace trimbay::bench
