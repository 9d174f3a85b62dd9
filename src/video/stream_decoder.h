// Opening a decoder for one track of a file, for pictures and sound alike.
#pragma once

#include <functional>

#include "base/failure.h"
#include "video/av_handles.h"

namespace trimbay {

// The decoder `codec` (nothing: none was found) for `stream`, given the
// stream's parameters, then whatever `configure` sets, then opened. A
// failure is FFmpeg's text for why.
Expected<av::CodecContextPtr> openStreamDecoder(
    const AVStream& stream, const AVCodec* codec,
    const std::function<void(AVCodecContext&)>& configure = {});

}  // namespace trimbay
