// trimbay-vision-sheet <video> <report.json> <out.png> [--start s]: the
// contact sheet of a report, a page for every 60 sampled frames; the paths
// written, one a line, on standard output.
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "command/arguments.h"
#include "command/command_failure.h"
#include "command/companion_arguments.h"
#include "report/report_reader.h"
#include "sheet/contact_sheet.h"
#include "video/video_source.h"

using namespace trimbay;

namespace {

constexpr const char* kHelp =
    "Draws a contact sheet of a report's sampled frames with what was found on them,\n"
    "a PNG a page (out.png, then out-2.png, out-3.png, ... when there are more),\n"
    "and prints the paths written, one a line. The report may be - (standard input).\n"
    "  --start s  where the report's times begin in the video, as given to the run\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string usage =
      "usage: trimbay-vision-sheet <video> <report.json> <out.png> [--start s]";
  const CompanionArguments read = companionArguments(args, {"--start"}, {});
  // The lines below read paths[0] to paths[2] without a size check, so a command line with fewer
  // than three positional arguments has to end here.
  if (std::optional<int> status = answeredAtOnce(read, usage, kHelp, 3, 3)) return *status;
  const std::vector<std::string>& paths = read.positional;
  const Expected<double> start = startOption(args);
  if (!start) return commandFailure(start.failure().message);
  const Expected<Report> report = readReportFile(paths[1]);
  if (!report) return commandFailure(report.failure().message);

  VideoSource source;
  if (Expected<void> opened = source.open(absolutePath(paths[0])); !opened) {
    return commandFailure(opened.failure().message);
  }
  const double from = *start;
  // The report counts its times from 0, so the range to decode is moved by the start: with --start
  // 12.5 and a duration of 60, it runs from 12.5 to 72.5.
  if (Expected<void> started = source.beginDecoding(from, from + report->duration, 640); !started) {
    return commandFailure(started.failure().message);
  }
  std::vector<cv::Mat> pages;
  try {
    // Takes its frames from `source`, so decoding must have begun over the report's range. An
    // OpenCV error while drawing ends as a failure message instead of terminating the program.
    pages = drawContactSheets(*report, source, from, source.pixelAspect());
  } catch (const cv::Exception& error) {
    return commandFailure("cannot draw the sheet: " + std::string(error.what()));
  }
  // The pages written, one path a line.
  std::string written;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string path = pagePath(paths[2], page);
    try {
      // A failed write shows in two ways: imwrite returns false, or it throws, as for a file
      // extension it has no encoder for. Both end in the same message.
      if (!cv::imwrite(path, pages[page])) return commandFailure("cannot write " + path);
    } catch (const cv::Exception&) {
      return commandFailure("cannot write " + path);
    }
    written += path + "\n";
  }
  // Printed only once every page is on disk. If page 2 of 3 fails, page 1 stays written but no
  // path reaches standard output, so a caller never gets a partial list.
  std::fwrite(written.data(), 1, written.size(), stdout);
  return 0;
}
