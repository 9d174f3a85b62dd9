// The coarse brightness signature of a picture: the mean luma of each cell of a
// 9 × 16 grid, read at every fourth column of every fourth row of the cell.
#pragma once

#include <vector>

#include "video/picture.h"

namespace trimbay {

constexpr int kSignatureRows = 9;
constexpr int kSignatureColumns = 16;

// Entry i × 16 + j is the mean of cell (row i, column j); 144 entries, or none
// when the picture has no readable luma plane.
using Signature = std::vector<float>;

Signature signature(const Picture& picture);
Signature signature(const LumaPlane& plane);

}  // namespace trimbay
