// Where the demuxer reads from: the local file named on the command line, or
// bytes in memory. Whatever the input says, nothing else is ever opened: no
// other file, no network address.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "video/av_handles.h"

namespace trimbay {

using IoPtr = std::unique_ptr<AVIOContext, void (*)(AVIOContext*)>;

// Reads the file at `path` (absolute) through FFmpeg's file protocol only;
// nullptr when it cannot be opened.
IoPtr openFileIo(const std::string& path);

// Reads `bytes`, which must outlive the context.
IoPtr openMemoryIo(std::span<const std::uint8_t> bytes);

// Opens the demuxer on `io`. Nested opens (playlists, concatenation lists,
// external data references, numbered image sequences) are refused, and
// demuxers that only follow references are not used.
av::InputPtr openDemuxer(AVIOContext* io, const std::string& name);

// The demuxer on `io` with its streams probed, ready to read; null when
// either fails.
av::InputPtr openProbedInput(AVIOContext* io);

}  // namespace trimbay
