// The inner lips as the opening between them: the outline the mouth measures
// read, with the curve of the lips taken out.
#pragma once

#include <span>
#include <vector>

#include "engine/faces/blazeface_decoding.h"

namespace trimbay {

// `upper` runs along the upper inner lip from one corner of the mouth to the
// other, corners included; `lower` holds the points of the lower inner lip
// between the corners, each the partner of the upper point at the same place,
// in the same order (so it is two points shorter). y points down the face.
//
// Each pair keeps its place across the mouth and its distance apart, and is
// laid around one level line through the corners' mean height: the upper
// point half the gap above it, the lower one half the gap below. A pair whose
// lips cross counts as touching. A closed mouth that smiles or pouts curves
// both lips alike; laid out this way its outline is flat, where as drawn it is
// as tall as the curve. The height of the result is the widest gap between
// the lips, and its width is the mouth's.
//
// Anything else (no points, or a lower line that does not pair with the
// upper) comes back unchanged.
std::vector<PixelPoint> lipOpening(std::span<const PixelPoint> upper,
                                   std::span<const PixelPoint> lower);

}  // namespace trimbay
