// How a page names the video it shows: a relative URL, so the page and the
// video can be moved or served together.
#pragma once

#include <filesystem>
#include <string>

namespace trimbay {

// The relative URL of `video` seen from a page in `pageFolder`, both absolute
// paths: the path from the folder to the video, every byte but letters,
// digits, "-", ".", "_", "~" and the "/" between names percent-encoded.
std::string videoReference(const std::filesystem::path& video,
                           const std::filesystem::path& pageFolder);

}  // namespace trimbay
