// How far the cut rule's decisions are from changing when the frame signature
// is read from the decoded picture (area-averaged to the decode size) rather
// than from the picture scaled to it: for each clip, the cuts both give, the
// largest difference between the two frame differences, and the decision the
// signature read from the decoded picture came closest to taking the other
// way: of the frames that are no cut, the one whose difference came nearest
// to the nearer of the rule's two bounds, and of those over both bounds, the
// nearest to them (the gap of 0.25 s after a cut set aside).
//
//   cut_margin <clip> [<clip> ...] [--width px]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/cut_detector.h"
#include "analysis/frame_signature.h"
#include "bench_setup.h"

using namespace trimbay;

namespace {

// How far above (positive) or below (negative) the nearer of the cut rule's
// two bounds a frame difference lies, given the difference before it.
double margin(float difference, float before) {
  return std::min(difference - 22.0, difference - (before * 3.0 + 6.0));
}

}  // namespace

int main(int argc, char** argv) {
  double width = 640;
  std::vector<std::string> clips;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--width" && i + 1 < argc) {
      width = std::stod(argv[++i]);
    } else {
      clips.emplace_back(argv[i]);
    }
  }
  if (clips.empty()) {
    std::fprintf(stderr, "usage: cut_margin <clip> [<clip> ...] [--width px]\n");
    return 2;
  }
  int differing = 0;
  for (const std::string& clip : clips) {
    VideoSource source;
    if (!bench::decodeWhole(source, clip, width, VideoSource::Scaling::onRequest)) continue;
    CutDetector decoded, scaled;
    std::vector<double> decodedCuts, scaledCuts;
    double largest = 0, below = INFINITY, above = INFINITY;
    float decodedBefore = 0;
    std::size_t frames = 0;
    while (std::optional<DecodedFrame> frame = source.nextFrame()) {
      const double t = frame->presentationTime;
      const Signature fromDecoded = signature(*frame);
      if (!source.scale(*frame)) break;
      const Signature fromScaled = signature(frame->picture);
      if (decoded.observe(t, fromDecoded)) decodedCuts.push_back(t);
      if (scaled.observe(t, fromScaled)) scaledCuts.push_back(t);
      largest = std::max(
          largest, static_cast<double>(std::abs(decoded.previousDiff() - scaled.previousDiff())));
      if (frames > 0) {
        const double m = margin(decoded.previousDiff(), decodedBefore);
        if (m > 0) {
          above = std::min(above, m);
        } else {
          below = std::min(below, -m);
        }
      }
      decodedBefore = decoded.previousDiff();
      ++frames;
    }
    const bool same = decodedCuts == scaledCuts;
    differing += same ? 0 : 1;
    std::printf(
        "%s: %zu frames, %zu cuts, %s; differences apart by at most %.3f; nearest "
        "to a bound: %.2f below, %.2f above\n",
        clip.c_str(), frames, decodedCuts.size(), same ? "the same" : "CUTS DIFFER", largest, below,
        above);
  }
  return differing == 0 ? 0 : 1;
}
