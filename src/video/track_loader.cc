/*
 * Probes an input on a separate thread, picks its video stream and copies the stream's properties
 * into a LoadedTrack that then owns the input. The caller blocks until that is done, so the track
 * is never used by both threads at once.
 */
#include "video/track_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <semaphore>
#include <system_error>
#include <thread>

namespace trimbay {

namespace {

float nominalFrameRate(const AVStream& stream) {
  const std::optional<AVRational> rate = statedRate(stream);
  if (!rate) return 0;
  return static_cast<float>(static_cast<double>(rate->num) / static_cast<double>(rate->den));
}

void loadTrack(const std::function<IoPtr()>& openIo, LoadedTrack& track) {
  IoPtr io = openIo();
  if (!io) return;
  av::InputPtr input = openProbedInput(io.get());
  if (!input) return;
  int index = chooseVideoStream(*input);
  if (index < 0) return;
  const AVStream& stream = *input->streams[index];
  track.streamIndex = index;
  track.naturalWidth = stream.codecpar->width;
  track.naturalHeight = stream.codecpar->height;
  track.frameRate = nominalFrameRate(stream);
  const AVRational shape =
      av_guess_sample_aspect_ratio(input.get(), input->streams[index], nullptr);
  // An unknown shape comes back as 0/1, and the aspect then stays 1.
  if (shape.num > 0 && shape.den > 0) {
    track.pixelAspect = static_cast<double>(shape.num) / shape.den;
  }
  if (input->duration != AV_NOPTS_VALUE) {
    track.assetDuration = static_cast<double>(input->duration) * 1.0 / AV_TIME_BASE;
  } else {
    track.assetDuration = std::numeric_limits<double>::quiet_NaN();
  }
  std::size_t matrixSize = 0;
  const std::uint8_t* matrix =
      av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
  // The size is checked first because nine 32-bit values, 36 bytes, are copied.
  if (matrix != nullptr && matrixSize >= 9 * sizeof(std::int32_t)) {
    std::int32_t values[9];
    std::memcpy(values, matrix, sizeof values);
    track.rotation = rotationOfMatrix(values);
  }
  track.io = std::move(io);
  track.input = std::move(input);
}

}  // namespace

int chooseVideoStream(const AVFormatContext& input) {
  int firstVideo = -1, film = -1;
  bool filmIsDefault = false;
  std::int64_t filmPixels = -1;
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    const AVStream& stream = *input.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
        (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
      continue;
    }
    const int index = static_cast<int>(i);
    if (firstVideo < 0) firstVideo = index;
    // A count of 0 means unknown, so such a track stays a candidate; a poster is remembered only
    // in `firstVideo`.
    if (stream.nb_frames == 1) continue;
    const bool isDefault = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
    const std::int64_t pixels = static_cast<std::int64_t>(std::max(stream.codecpar->width, 0)) *
                                std::max(stream.codecpar->height, 0);
    // The default mark outranks size: a marked 640 × 360 track beats an unmarked 1920 × 1080 one.
    // The strict comparison keeps the earlier of two equals.
    const bool better = film < 0 || (isDefault && !filmIsDefault) ||
                        (isDefault == filmIsDefault && pixels > filmPixels);
    if (better) {
      film = index;
      filmIsDefault = isDefault;
      filmPixels = pixels;
    }
  }
  return film >= 0 ? film : firstVideo;
}

std::optional<AVRational> statedRate(const AVStream& stream) {
  AVRational rate = stream.avg_frame_rate;
  // The denominator is tested too, as callers divide by it.
  if (rate.num <= 0 || rate.den <= 0) rate = stream.r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return std::nullopt;
  return rate;
}

LoadedTrack loadTrackInBackground(const std::function<IoPtr()>& openIo) {
  LoadedTrack track;
  std::counting_semaphore<1> loaded(0);
  auto task = [&] {
    // An exception leaving a thread's function would end the program, so a failure becomes a track
    // without video.
    try {
      loadTrack(openIo, track);
    } catch (...) {
      // The demuxer goes before the input it reads.
      track.input.reset();
      track.io.reset();
      // May already be set when the exception comes; -1 keeps callers from using the input
      // released above.
      track.streamIndex = -1;
    }
    loaded.release();
  };
  std::optional<std::thread> loader;
  try {
    loader.emplace(task);
  } catch (const std::system_error&) {
    // No thread could be started: load on this one instead.
    task();
  }
  loaded.acquire();
  // The signal comes just before the thread ends; it must be joined before the locals it refers
  // to, and `loader` itself, are destroyed.
  if (loader) loader->join();
  return track;
}

}  // namespace trimbay
