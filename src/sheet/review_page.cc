#include "sheet/review_page.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>

#include "answers/face_track_list.h"
#include "answers/speaker_crop.h"
#include "answers/text_cues.h"
#include "report/report_encoding.h"
#include "sheet/track_colours.h"

namespace trimbay {

// The page around the two JSON documents, made at build time from
// review_page.html.
extern const char kReviewPageTemplate[];

namespace {

// The template must hold both markers, the report's before the view's, since reviewPage cuts it
// into three pieces in that order.
constexpr std::string_view kReportSlot = "@REPORT@";
constexpr std::string_view kViewSlot = "@VIEW@";

}  // namespace

std::string scriptSafe(std::string_view json) {
  std::string safe;
  safe.reserve(json.size());
  for (const char c : json) {
    switch (c) {
      case '<':
        safe += "\\u003c";
        break;
      case '>':
        safe += "\\u003e";
        break;
      case '&':
        safe += "\\u0026";
        break;
      default:
        safe += c;
    }
  }
  return safe;
}

std::optional<std::string> reviewPage(const Report& report, const ReviewPageSettings& settings) {
  const Expected<std::string> encoded = encodeReport(report);
  if (!encoded) return std::nullopt;
  nlohmann::json view = {
      {"video", settings.videoUrl},
      {"name", settings.name},
      {"start", settings.start},
      {"rotation", static_cast<int>(settings.rotation)},
      {"pixelAspect", settings.pixelAspect},
  };
  nlohmann::json palette = nlohmann::json::array();
  for (const Rgb& colour : kTrackColours) palette.push_back(hexColour(colour));
  view["palette"] = palette;
  // What the page draws by the rules the sheet and the export use, in the
  // report's time: each face's track, where each track speaks, the crop on
  // the speaker, and the text as cues.
  const FaceTrackList faces = faceTracksOf(report, 0);
  view["trackOf"] = faces.tracked.trackOf;
  nlohmann::json speaking = nlohmann::json::array();
  for (const FaceTrackRecord& track : faces.tracks) {
    nlohmann::json spans = nlohmann::json::array();
    for (const SpeakingSpan& span : track.speaking) spans.push_back({span.start, span.end});
    speaking.push_back(spans);
  }
  view["speaking"] = speaking;
  nlohmann::json crops = nlohmann::json::array();
  for (const CropSpan& crop : speakerCrops(faces)) {
    crops.push_back({{"start", crop.start},
                     {"end", crop.end},
                     {"track", crop.track - 1},
                     {"x", crop.x},
                     {"y", crop.y},
                     {"w", crop.w},
                     {"h", crop.h}});
  }
  view["crops"] = crops;
  nlohmann::json cues = nlohmann::json::array();
  for (const TextCue& cue : textCuesOf(report, 0)) {
    // Placed on the picture as it is shown, which the page plays.
    const PictureBox box = shownBox({cue.x, cue.y, cue.w, cue.h}, settings.rotation);
    const CuePlace place = cuePlaceOfBox(box.x, box.y, box.w);
    cues.push_back({{"start", cue.start},
                    {"end", cue.end},
                    {"text", cue.text},
                    {"line", place.line},
                    {"position", place.position}});
  }
  view["cues"] = cues;
  // A file name need not be UTF-8; what is not is shown as U+FFFD.
  const std::string viewText = view.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  const std::string_view page = kReviewPageTemplate;
  const std::size_t reportAt = page.find(kReportSlot);
  const std::size_t viewAt = page.find(kViewSlot);
  std::string html;
  html.reserve(page.size() + encoded->size() + viewText.size());
  html += page.substr(0, reportAt);
  html += scriptSafe(*encoded);
  html += page.substr(reportAt + kReportSlot.size(), viewAt - reportAt - kReportSlot.size());
  html += scriptSafe(viewText);
  html += page.substr(viewAt + kViewSlot.size());
  return html;
}

}  // namespace trimbay
