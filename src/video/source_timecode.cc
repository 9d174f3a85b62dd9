/*
 * Opens and probes the file, then looks for a non-empty `timecode` tag in one place after another,
 * and the first found ends the search.
 */
#include "video/source_timecode.h"

#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "video/input_io.h"
#include "video/track_loader.h"

namespace trimbay {

namespace {

std::optional<std::string> timecodeIn(const AVDictionary* metadata) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, "timecode", nullptr, 0);
  // An empty tag counts as none, so it does not hide a tag in a later place.
  if (entry == nullptr || entry->value == nullptr || *entry->value == 0) return std::nullopt;
  return std::string(entry->value);
}

}  // namespace

std::optional<std::string> statedTimecode(const std::string& path) {
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  IoPtr io = openFileIo(error ? path : absolute);
  if (!io) return std::nullopt;
  // Declared after `io`, so it is destroyed first: the demuxer must not outlive what it reads
  // from.
  av::InputPtr input = openProbedInput(io.get());
  if (!input) return std::nullopt;
  const int video = chooseVideoStream(*input);
  // The index is -1 in a file without video, which may still have a tag elsewhere.
  if (video >= 0) {
    if (auto found = timecodeIn(input->streams[video]->metadata)) return found;
  }
  if (auto found = timecodeIn(input->metadata)) return found;
  for (unsigned k = 0; k < input->nb_streams; ++k) {
    if (input->streams[k]->codecpar->codec_type != AVMEDIA_TYPE_DATA) continue;
    if (auto found = timecodeIn(input->streams[k]->metadata)) return found;
  }
  return std::nullopt;
}

}  // namespace trimbay
