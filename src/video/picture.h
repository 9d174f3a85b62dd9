// A decoded picture in the bi-planar 4:2:0 8-bit video-range layout (NV12):
// plane 0 is the luma plane, plane 1 holds interleaved Cb/Cr samples at half the
// width and height. A picture is read-only and cheap to move; it keeps the
// memory it points into alive for as long as it exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace trimbay {

class SourcePicture;

// A read-only view of one 8-bit plane. The sample at column x of row y is the
// byte at base + y × bytesPerRow + x; row 0 is the top row.
struct PlaneView {
  const std::uint8_t* base = nullptr;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bytesPerRow = 0;
};

// The luma plane of a picture. Its dimensions are always those of the picture
// itself, never the size that was asked of the decoder.
using LumaPlane = PlaneView;

// The 8-bit luma plane of a picture as decoded, before it is scaled to
// `width` × `height` (the decode size): what the cut rule reads of the frames
// that are never scaled.
struct UnscaledLuma {
  PlaneView plane;
  // Samples from 0 to 255 (full range), where scaled pictures hold 16 to 235
  // (video range).
  bool fullRange = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

class Picture {
 public:
  Picture() = default;
  Picture(PlaneView luma, PlaneView chroma, std::shared_ptr<const void> storage)
      : luma_(luma), chroma_(chroma), storage_(std::move(storage)) {}

  const PlaneView& lumaView() const { return luma_; }
  const PlaneView& chromaView() const { return chroma_; }

  // The picture as the file stores it, when it was scaled down from a larger
  // one and is still held; else null.
  const std::shared_ptr<const SourcePicture>& source() const { return source_; }
  void keepSource(std::shared_ptr<const SourcePicture> source) { source_ = std::move(source); }
  void dropSource() { source_.reset(); }

  // About how much memory the picture holds: its planes and its source.
  std::size_t heldBytes() const;

 private:
  PlaneView luma_;
  PlaneView chroma_;
  std::shared_ptr<const void> storage_;
  std::shared_ptr<const SourcePicture> source_;
};

// The picture's luma plane, or nothing when the plane has no memory behind it;
// every user then falls back to a result of its own.
std::optional<LumaPlane> readLumaPlane(const Picture& picture);

}  // namespace trimbay
