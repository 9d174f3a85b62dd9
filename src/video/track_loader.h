// Loading a file's video track (the film among its video tracks) and its
// properties.
#pragma once

#include <optional>
#include <string>

#include <functional>

#include "video/av_handles.h"
#include "video/display_rotation.h"
#include "video/input_io.h"

namespace trimbay {

// What the loader found. A property that could not be loaded keeps its zero.
struct LoadedTrack {
  // Declared first so that it outlives the demuxer reading from it.
  IoPtr io{nullptr, nullptr};
  av::InputPtr input;
  int streamIndex = -1;  // -1: no video track
  double naturalWidth = 0;
  double naturalHeight = 0;
  float frameRate = 0;
  // Not a number when the file states no duration (Matroska or WebM written
  // to a pipe, live captures).
  double assetDuration = 0;
  DisplayRotation rotation = DisplayRotation::upright;
  // How wide a stored pixel is shown over how high, as the file states it.
  double pixelAspect = 1;
};

// Opens the input that `openIo` gives and loads the track properties one after
// another on a background thread, while the calling thread waits on a semaphore
// that the loader signals exactly once, as its last action, on every path.
LoadedTrack loadTrackInBackground(const std::function<IoPtr()>& openIo);

// The index of the film among the file's video tracks: cover art (an
// attached picture) and a poster (a track of one picture) are no film. Of the
// rest, the one track marked default is the film; when several are marked, or
// none, the one with the most pixels among them, the first of equals. A file
// whose only video is a poster is read as it is; -1 when it has no video.
int chooseVideoStream(const AVFormatContext& input);

// The track's frame rate as the file states it: the average rate, else the
// base rate; nothing when it states neither.
std::optional<AVRational> statedRate(const AVStream& stream);

}  // namespace trimbay
