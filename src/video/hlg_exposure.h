// How far to darken an HLG picture before its tone map. HLG is relative: a
// master graded to BT.2408 puts reference white at 75% of the signal, but
// one graded with white at the top of the signal puts faces and white shirts
// where the tone map must press highlights flat. So a picture whose
// brightest part (the brightest hundredth of what is not black) reaches the
// top of the signal is darkened until that part sits at reference white; one
// whose brightest part stays below kHighlightSignal, as BT.2408's masters'
// do but for small highlights, is left as it is; between the two, the
// darkening grows with it, so that no picture jumps from one to the other.
#pragma once

#include <span>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace trimbay {

// BT.2408's reference white, as HLG signal.
inline constexpr double kReferenceWhiteSignal = 0.75;
// Where the brightest part starts to be darkened, and where it is taken all
// the way down to reference white.
inline constexpr double kHighlightSignal = 0.8;
inline constexpr double kTopSignal = 0.9;
// Darker than this is black, and not looked at.
inline constexpr double kBlackSignal = 0.05;
// The most a picture is darkened, in stops.
inline constexpr double kMostDarkening = 3;

// The exposure change, in stops (0 or less), for a picture whose luma
// samples, as HLG signal from 0 to 1, are `signal`.
double hlgExposureStops(std::span<const float> signal);

// The luma of `picture` (any planar or semi-planar YUV format FFmpeg
// decodes), as HLG signal from 0 to 1 by its range, one sample in `step`
// along each row and down each column.
std::span<const float> lumaSignal(const AVFrame& picture, int step, std::vector<float>& out);

}  // namespace trimbay
