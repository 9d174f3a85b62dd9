// The review page: one HTML file that plays the video with what a run found
// drawn over it (face boxes with confidence and mouth value, picture bands,
// text lines), a timeline of the cuts and of each face's mouth value, and
// keys to play and to step between sampled frames. The report is embedded;
// the video is named by a relative URL; the page loads nothing else.
#pragma once

#include <string>

#include "report/records.h"
#include "video/display_rotation.h"

namespace trimbay {

struct ReviewPageSettings {
  std::string videoUrl;  // relative to the page
  std::string name;      // shown as the page's title
  double start = 0;      // where the report's times begin in the video, in seconds
  DisplayRotation rotation = DisplayRotation::upright;
  double pixelAspect = 1;  // a stored pixel's shown width over its height
};

// The page's HTML, or nothing when the report cannot be encoded.
std::optional<std::string> reviewPage(const Report& report, const ReviewPageSettings& settings);

// JSON text made safe to stand between <script> tags: "<", ">" and "&" are
// written as \u escapes, which every JSON reader reads back unchanged.
std::string scriptSafe(std::string_view json);

}  // namespace trimbay
