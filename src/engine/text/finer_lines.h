// The lines of a whole picture's search and of a finer search of a part of
// it, as one set.
#pragma once

#include <vector>

#include "engine/text/text_detector.h"

namespace trimbay {

// `found`, the lines of the whole picture, with `finer`, those found on a
// finer picture of the part of it from `top` down, in the same pixels:
//
// - A finer line that meets no line of `found` joins them.
// - Lines that meet (a row of them, one search's lines meeting the other's)
//   are the whole search's, unless the finer ones cover more of the row's
//   width, by about a letter, without the `reach` (a share of their height)
//   their boxes were given past each end, or the whole search boxed two of
//   their rows as one: on a busy picture the whole search
//   loses the small letters of a caption and keeps its line in pieces ("lcome
//   the new trains" of "Residents gather at the station to welcome the new
//   trains"), while the finer one finds it whole. A finer line taken reaches
//   as high and as low as the lines of `found` it meets, which hold the marks
//   above and below the letters that the finer search leaves out.
// - A line of `found` that reaches above `top` is the whole search's: the
//   finer lines it meets are dropped.
//
// The result is in reading order.
std::vector<DetectedLine> withFinerLines(std::vector<DetectedLine> found,
                                         const std::vector<DetectedLine>& finer, double top,
                                         double reach);

}  // namespace trimbay
