// The coarse brightness signature of a picture: the mean luma of each cell of a
// 9 × 16 grid, read at every fourth column of every fourth row of the cell.
#pragma once

#include <vector>

#include "video/frame_source.h"
#include "video/picture.h"

namespace trimbay {

constexpr int kSignatureRows = 9;
constexpr int kSignatureColumns = 16;

// Entry i × 16 + j is the mean of cell (row i, column j); 144 entries, or none
// when the picture has no readable luma plane.
using Signature = std::vector<float>;

Signature signature(const Picture& picture);
Signature signature(const LumaPlane& plane);
// The signature of the picture `luma` gives once scaled to its decode size,
// without scaling it: each pixel the grid reads there is the mean of the
// decoded pixels it covers, in video range. Within a fraction of a grey level
// of the scaled picture's.
Signature signature(const UnscaledLuma& luma);
// A frame's, from its scaled picture or, when it came unscaled, its luma.
Signature signature(const DecodedFrame& frame);

}  // namespace trimbay
