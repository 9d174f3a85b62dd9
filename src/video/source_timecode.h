// The timecode a camera or broadcast file states for its first picture.
#pragma once

#include <optional>
#include <string>

namespace trimbay {

// The `timecode` tag of the file at `path`, as FFmpeg reads it: the video
// track's (a tmcd track's, which FFmpeg gives the video track), else the
// container's, else a data track's ("01:00:00;00"); nothing when it states
// none or cannot be opened.
std::optional<std::string> statedTimecode(const std::string& path);

}  // namespace trimbay
