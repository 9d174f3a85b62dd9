#include "video/cut_short_check.h"

#include "video/av_handles.h"

namespace trimbay {

void CutShortCheck::note(const AVPacket& packet) {
  lastPacketDamaged_ = (packet.flags & AV_PKT_FLAG_CORRUPT) != 0;
  if (packet.dts != AV_NOPTS_VALUE &&
      (lastDecodingTime_ == AV_NOPTS_VALUE || packet.dts > lastDecodingTime_)) {
    lastDecodingTime_ = packet.dts;
  }
}

std::optional<std::string> CutShortCheck::atEnd(AVStream& stream,
                                                const TrackTimeline& timeline) const {
  if (lastPacketDamaged_) return av::errorText(AVERROR_INVALIDDATA);
  // The index lists a picture of the range after the last packet read.
  // Entries are in decoding order: look back from the last one.
  for (int i = avformat_index_get_entries_count(&stream) - 1; i >= 0; --i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    if (entry == nullptr) continue;
    if (lastDecodingTime_ != AV_NOPTS_VALUE && entry->timestamp <= lastDecodingTime_) break;
    if ((entry->flags & AVINDEX_DISCARD_FRAME) != 0) continue;
    if (timeline.place(entry->timestamp) != TrackTimeline::Place::after) return kCutShort;
  }
  return std::nullopt;
}

}  // namespace trimbay
