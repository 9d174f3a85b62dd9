#include "sheet/review_page.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "driver/run_parameters.h"
#include "report/face_track_list.h"
#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "report/speaker_crop.h"
#include "report/text_cues.h"
#include "sheet/command_failure.h"
#include "sheet/video_reference.h"
#include "video/video_source.h"

namespace trimbay {

// The page around the two JSON documents, made at build time from
// review_page.html.
extern const char kReviewPageTemplate[];

namespace {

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
    cues.push_back({{"start", cue.start},
                    {"end", cue.end},
                    {"text", cue.text},
                    {"line", cue.y},
                    {"position", cue.x + cue.w / 2}});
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

int runView(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) {
    return commandFailure(
        "usage: trimbay-vision-view <video> <report.json> <out.html> [--start s]");
  }
  const std::optional<double> start = argument("--start", args);
  if (std::find(args.begin(), args.end(), "--start") != args.end() &&
      !(start && std::isfinite(*start))) {
    return commandFailure("--start needs a number of seconds");
  }
  const std::optional<Report> report = readReportFile(args[1]);
  if (!report) return commandFailure("not a report: " + args[1]);

  // The video is opened only to learn how its pictures are turned for display.
  const std::filesystem::path video = absolutePath(args[0]);
  VideoSource source;
  if (Expected<void> opened = source.open(video.string()); !opened) {
    return commandFailure(opened.failure().message);
  }
  const std::filesystem::path out = absolutePath(args[2]);
  ReviewPageSettings settings;
  settings.videoUrl = videoReference(video, out.parent_path());
  settings.name = video.filename().string();
  settings.start = start.value_or(0);
  settings.rotation = source.rotation();
  settings.pixelAspect = source.pixelAspect();
  const std::optional<std::string> html = reviewPage(*report, settings);
  if (!html) return commandFailure("not a report: " + args[1]);

  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << *html;
  file.close();
  if (!file) return commandFailure("cannot write " + args[2]);
  return 0;
}

}  // namespace trimbay
