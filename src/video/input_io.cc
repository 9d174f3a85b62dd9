/*
 * Gives the demuxer its bytes, from a local file or from memory, and opens it on them.
 * openFileIo() and openMemoryIo() each pair the context with the deleter that suits how it was
 * made. openDemuxer() attaches that context to a format context, and openProbedInput() goes on to
 * probe the streams. The format context only borrows the io, so the IoPtr has to outlive the
 * InputPtr.
 */
#include "video/input_io.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace trimbay {

namespace {

constexpr int kBufferSize = 64 * 1024;

// The opaque state behind a memory context. `position` stays between 0 and the size, since
// seekMemory() refuses anything else.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::int64_t position = 0;
};

int readMemory(void* opaque, std::uint8_t* buffer, int size) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const std::int64_t left = static_cast<std::int64_t>(reader->bytes.size()) - reader->position;
  // The end is told by AVERROR_EOF, as FFmpeg expects of a read callback, and not by a count of 0.
  if (left <= 0) return AVERROR_EOF;
  const int count = static_cast<int>(std::min<std::int64_t>(left, size));
  std::memcpy(buffer, reader->bytes.data() + reader->position, static_cast<std::size_t>(count));
  reader->position += count;
  return count;
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(opaque);
  const auto size = static_cast<std::int64_t>(reader->bytes.size());
  // FFmpeg may combine AVSEEK_FORCE with the mode, so it is masked off first. AVSEEK_SIZE only
  // asks for the length and moves nothing.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += reader->position;
      break;
    case SEEK_END:
      offset += size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Of 100 bytes, SEEK_END with -10 lands on 90; 100 itself is allowed and the next read reports
  // the end. A refused seek leaves the position alone.
  if (offset < 0 || offset > size) return AVERROR(EINVAL);
  reader->position = offset;
  return offset;
}

void closeFileIo(AVIOContext* io) { avio_closep(&io); }

void closeMemoryIo(AVIOContext* io) {
  if (io == nullptr) return;
  delete static_cast<MemoryReader*>(io->opaque);
  // FFmpeg may have replaced the buffer given at creation, so the one the context holds now is
  // freed, before the context itself.
  av_freep(&io->buffer);
  avio_context_free(&io);
}

int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// Demuxers whose whole job is to read other files or addresses.
bool followsReferences(std::string_view demuxer) {
  for (std::string_view name : {"hls", "concat", "dash", "image2", "ffmetadata", "tee"}) {
    if (demuxer == name) return true;
  }
  return false;
}

}  // namespace

IoPtr openFileIo(const std::string& path) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVIOContext* io = nullptr;
  // The prefix makes a colon in the path part of the file name, not the end of a protocol's name.
  const std::string url = "file:" + path;
  const int rc = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) return IoPtr(nullptr, closeFileIo);
  return IoPtr(io, closeFileIo);
}

IoPtr openMemoryIo(std::span<const std::uint8_t> bytes) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer == nullptr) return IoPtr(nullptr, closeMemoryIo);
  auto* reader = new MemoryReader{bytes, 0};
  AVIOContext* io =
      avio_alloc_context(buffer, kBufferSize, 0, reader, readMemory, nullptr, seekMemory);
  // The reader and buffer belong to the context only once it exists; until then they are freed
  // here.
  if (io == nullptr) {
    delete reader;
    av_free(buffer);
  }
  return IoPtr(io, closeMemoryIo);
}

av::InputPtr openDemuxer(AVIOContext* io, const std::string& name) {
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) return nullptr;
  raw->pb = io;
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Set before opening, because a demuxer may open further files while it reads the header.
  raw->io_open = refuseNestedOpen;
  // On failure avformat_open_input frees the context (not the custom io).
  if (avformat_open_input(&raw, name.c_str(), nullptr, nullptr) < 0) return nullptr;
  av::InputPtr input(raw);
  // Which demuxer fits is known only after opening; returning null here lets `input` close it
  // again.
  if (followsReferences(input->iformat->name)) return nullptr;
  return input;
}

av::InputPtr openProbedInput(AVIOContext* io) {
  av::InputPtr input = openDemuxer(io, "");
  if (!input || avformat_find_stream_info(input.get(), nullptr) < 0) return nullptr;
  return input;
}

}  // namespace trimbay
