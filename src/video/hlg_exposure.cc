/*
 * Works out how many stops to darken an HLG picture from a sample of its luma. lumaSignal() turns
 * stored samples into signal values from 0 to 1; hlgExposureStops() finds the brightest part of
 * such values, picks the signal it should sit at, and gives the base-2 logarithm of the ratio
 * between the two display lights. Nothing is kept between calls: the sample buffer belongs to the
 * caller.
 */
#include "video/hlg_exposure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace trimbay {

namespace {

// Display light relative to the peak for an HLG signal: the inverse of its
// transfer function, then its system gamma for a 1000 cd/m² display (1.2).
double displayLight(double signal) {
  constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
  const double e = std::clamp(signal, 0.0, 1.0);
  // Both branches give 1/12 at signal 0.5, so the curve has no step there.
  const double scene = e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
  return std::pow(scene, 1.2);
}

}  // namespace

double hlgExposureStops(std::span<const float> signal) {
  std::vector<float> lit;
  for (const float s : signal) {
    if (s > kBlackSignal) lit.push_back(s);
  }
  // A picture that is all black, or has no samples, stays as it is.
  if (lit.empty()) return 0;
  // The index stays below the size for any list that is not empty: 200 samples give 198, one gives
  // 0.
  const auto at = lit.begin() + static_cast<std::ptrdiff_t>(lit.size() * 99 / 100);
  std::nth_element(lit.begin(), at, lit.end());
  const double brightest = *at;
  if (!(brightest > kHighlightSignal)) return 0;
  // Where the brightest part is taken: itself at kHighlightSignal, reference
  // white from kTopSignal on.
  const double along =
      std::min(1.0, (brightest - kHighlightSignal) / (kTopSignal - kHighlightSignal));
  // At 0.85, `along` is 0.5 and the target 0.80; at 1.0 the target is 0.75, about 2.3 stops down.
  const double target = brightest + (kReferenceWhiteSignal - brightest) * along;
  const double stops = std::log2(displayLight(target) / displayLight(brightest));
  return std::max(-kMostDarkening, stops);
}

// The result views `out`, so it holds only until `out` changes; it is empty for an RGB or unknown
// format.
std::span<const float> lumaSignal(const AVFrame& picture, int step, std::vector<float>& out) {
  out.clear();
  const AVPixFmtDescriptor* form = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (form == nullptr || (form->flags & AV_PIX_FMT_FLAG_RGB) != 0 || step < 1) return out;
  const AVComponentDescriptor& luma = form->comp[0];
  const std::uint8_t* plane = picture.data[luma.plane];
  if (plane == nullptr) return out;
  const int depth = luma.depth;
  const bool full = picture.color_range == AVCOL_RANGE_JPEG;
  // Video range: black at 16 and white at 235, scaled to the depth.
  const double scale = depth > 8 ? 1 << (depth - 8) : 1;
  // Ten-bit video range gives a scale of 4, so black is 64 and white 940.
  const double black = full ? 0 : 16 * scale;
  const double white = full ? (1 << depth) - 1 : 235 * scale;
  const bool wide = depth > 8 || luma.shift > 0;
  for (int y = 0; y < picture.height; y += step) {
    const std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * picture.linesize[luma.plane];
    for (int x = 0; x < picture.width; x += step) {
      const std::uint8_t* at = row + luma.offset + static_cast<std::ptrdiff_t>(x) * luma.step;
      unsigned value = *at;
      if (wide) {
        std::uint16_t word;
        std::memcpy(&word, at, sizeof word);
        value = (form->flags & AV_PIX_FMT_FLAG_BE) ? (word >> 8 | word << 8) & 0xffff : word;
      }
      // Formats such as P010 keep ten bits at the top of the word: the shift drops the six below
      // them.
      value = (value >> luma.shift) & ((1u << depth) - 1);
      out.push_back(static_cast<float>(std::clamp((value - black) / (white - black), 0.0, 1.0)));
    }
  }
  return out;
}

}  // namespace trimbay
