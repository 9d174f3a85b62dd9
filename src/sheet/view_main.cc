// trimbay-vision-view <video> <report.json> <out.html> [--start s]: the
// review page of a report, beside the video it names by a relative URL.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command/arguments.h"
#include "command/command_failure.h"
#include "command/companion_arguments.h"
#include "command/video_reference.h"
#include "report/report_reader.h"
#include "sheet/review_page.h"
#include "video/video_source.h"

using namespace trimbay;

namespace {

constexpr const char* kHelp =
    "Writes a review page: one HTML file that plays the video with the report's\n"
    "findings drawn over it. The report may be - (standard input).\n"
    "  --start s  where the report's times begin in the video, as given to the run\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string usage =
      "usage: trimbay-vision-view <video> <report.json> <out.html> [--start s]";
  const CompanionArguments read = companionArguments(args, {"--start"}, {});
  if (std::optional<int> status = answeredAtOnce(read, usage, kHelp, 3, 3)) return *status;
  const std::vector<std::string>& paths = read.positional;
  const Expected<double> start = startOption(args);
  if (!start) return commandFailure(start.failure().message);
  const Expected<Report> report = readReportFile(paths[1]);
  if (!report) return commandFailure(report.failure().message);

  // The video is opened only to learn how its pictures are turned for display.
  const std::filesystem::path video = absolutePath(paths[0]);
  VideoSource source;
  if (Expected<void> opened = source.open(video.string()); !opened) {
    return commandFailure(opened.failure().message);
  }
  // Made absolute before its directory is taken, since the parent of a bare "page.html" is an
  // empty path and the video's URL is worked out relative to that directory.
  const std::filesystem::path out = absolutePath(paths[2]);
  ReviewPageSettings settings;
  settings.videoUrl = videoReference(video, out.parent_path());
  settings.name = video.filename().string();
  // Report times begin at 0, so the page needs this offset to match them to the video: with a
  // start of 10, a frame at 3 in the report is at 13 seconds in the file.
  settings.start = *start;
  settings.rotation = source.rotation();
  settings.pixelAspect = source.pixelAspect();
  // The whole page is built before the output is opened, because opening truncates: a report that
  // cannot be encoded leaves an earlier page at that path as it was.
  const std::optional<std::string> html = reviewPage(*report, settings);
  if (!html) return commandFailure("not a report: " + paths[1]);

  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << *html;
  // Closing flushes what is still buffered, so the one test after it covers a file that did not
  // open, a failed write and a disk that filled up at the end.
  file.close();
  if (!file) return commandFailure("cannot write " + paths[2]);
  return 0;
}
