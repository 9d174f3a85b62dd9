/*
 * Builds the link in two steps: both paths are resolved and compared as text, then the relative
 * path is percent-encoded name by name.
 */
#include "command/video_reference.h"

namespace trimbay {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string videoReference(const std::filesystem::path& video,
                           const std::filesystem::path& pageFolder) {
  // Symbolic links and "..": both sides as far as they exist on disk.
  std::error_code error;
  std::filesystem::path from = std::filesystem::weakly_canonical(pageFolder, error);
  if (error) from = pageFolder.lexically_normal();
  std::filesystem::path to = std::filesystem::weakly_canonical(video, error);
  if (error) to = video.lexically_normal();
  // This compares names without looking at the disk, hence the resolving above: from /a/pages to
  // /a/v/my clip.mp4 it gives ../v/my clip.mp4.
  const std::filesystem::path relative = to.lexically_relative(from);

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  bool first = true;
  for (const std::filesystem::path& name : relative) {
    if (!first) url += '/';
    first = false;
    // The bytes must be unsigned, or one above 127 could give a negative index into kHex. A space,
    // 0x20, splits into 2 and 0 and becomes %20.
    for (const unsigned char c : name.string()) {
      if (unreserved(c)) {
        url += static_cast<char>(c);
      } else {
        url += '%';
        url += kHex[c >> 4];
        url += kHex[c & 15];
      }
    }
  }
  return url;
}

}  // namespace trimbay
