// trimbay-vision-part: the steps of a run split into parts, for
// scripts/split-run, which runs them at once on several cores or hosts.
//
//   parts <n> faces <video> [options]      the parts' spans, one line each
//   scan <first> <end> faces <video> [options]
//                                          a part's frame times and differences
//   plan <plan file> <scan file>... -- faces <video> [options]
//                                          checks the scans join, writes the
//                                          plan, prints each part's words
//   analyse <part words> faces <video> [options]
//                                          the part's report
//   merge <plan file> <part report>...     the report of the whole range
//
// `faces <video> [options]` are the tool's own arguments, the same in every
// step, read and opened as the tool reads and opens them. A step that fails
// says why on standard error, in the tool's words where the tool would fail
// too, and ends with status 1; analyse gives the tool's own message and
// status.
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/message_line.h"
#include "command/output.h"
#include "driver/analysis_run.h"
#include "driver/messages.h"
#include "engine/installed_vision.h"
#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "split/part_files.h"
#include "split/part_merge.h"
#include "split/part_plan.h"
#include "video/video_source.h"

namespace trimbay {
namespace {

constexpr char kUsage[] =
    "usage: trimbay-vision-part parts <n> faces <video> [options]\n"
    "       trimbay-vision-part scan <first> <end> faces <video> [options]\n"
    "       trimbay-vision-part plan <plan file> <scan file>... -- faces <video> [options]\n"
    "       trimbay-vision-part analyse <first> <end> <next sample> <next text> <last cut> "
    "faces <video> [options]\n"
    "       trimbay-vision-part merge <plan file> <part report>...\n";

// `message`, which may end in its line feed already.
int fail(std::string message) {
  if (!message.ends_with('\n')) message += '\n';
  writeAll(2, "trimbay-vision-part: " + message);
  return 1;
}

// The tool's arguments, with a program name in front as parseArguments wants.
std::vector<std::string> toolArguments(std::vector<std::string>::const_iterator from,
                                       std::vector<std::string>::const_iterator to) {
  std::vector<std::string> argv{"trimbay-vision"};
  argv.insert(argv.end(), from, to);
  return argv;
}

// The run's parameters, with the file opened and its range known, as the
// tool sets them up.
Expected<RunParameters> openedRun(const std::vector<std::string>& argv, VideoSource& source) {
  Expected<RunParameters> parameters = readCommandLine(argv);
  if (!parameters) return parameters.failure();
  if (Expected<void> opened = openRange(*parameters, source); !opened) return opened.failure();
  return parameters;
}

int parts(const std::vector<std::string>& args) {
  int count = 0;
  const std::string& text = args.at(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count < 1) {
    return fail("the number of parts is not a whole number from 1 up");
  }
  VideoSource source;
  Expected<RunParameters> parameters =
      openedRun(toolArguments(args.begin() + 2, args.end()), source);
  if (!parameters) return fail(parameters.failure().message);
  std::string lines;
  for (const RangePart& part :
       divideRange(rangeSpans(parameters->end - parameters->start), count)) {
    lines += spanWords(part) + "\n";
  }
  return writeAll(1, lines) ? 0 : 1;
}

int scan(const std::vector<std::string>& args) {
  std::optional<RangePart> part = readSpanWords(args.at(1), args.at(2));
  if (!part) return fail("the part is not <first span> <end span>");
  VideoSource source;
  Expected<RunParameters> parameters =
      openedRun(toolArguments(args.begin() + 3, args.end()), source);
  if (!parameters) return fail(parameters.failure().message);
  // The scan reads every frame for the cut rule alone: none is scaled.
  if (Expected<void> started =
          source.beginDecoding(partDecodeStart(*parameters, part->firstSpan), parameters->end,
                               parameters->decodeLimit, VideoSource::Scaling::onRequest);
      !started) {
    return fail(oneLine(started.failure().message));
  }
  const PartScan scanned = scanPart(source, *parameters, *part);
  if (std::optional<ReadFailure> failure = source.readFailure()) {
    return fail(std::string(messages::kDecodeFailed) +
                oneLine(failure->description.value_or(std::string(messages::kUnknownError))));
  }
  return writeAll(1, scanText(scanned)) ? 0 : 1;
}

int plan(const std::vector<std::string>& args) {
  auto separator = std::find(args.begin(), args.end(), "--");
  if (separator == args.end() || separator - args.begin() < 3) return fail("no scans");
  Expected<RunParameters> parameters = readCommandLine(toolArguments(separator + 1, args.end()));
  if (!parameters) return fail(parameters.failure().message);
  std::vector<PartScan> scans;
  for (auto file = args.begin() + 2; file != separator; ++file) {
    std::optional<std::string> text = fileText(*file);
    std::optional<PartScan> scanned = text ? readScan(*text) : std::nullopt;
    if (!scanned) return fail("cannot read the scan " + *file);
    scans.push_back(std::move(*scanned));
  }
  Expected<PartPlan> planned = planParts(scans, *parameters);
  if (!planned) return fail(planned.failure().message);
  std::string lines;
  for (const RangePart& part : planned->parts) lines += partWords(part) + "\n";
  const std::string& path = args.at(1);
  if (!writeFile(path, planText(*planned))) return fail("cannot write " + path);
  return writeAll(1, lines) ? 0 : 1;
}

int analyse(const std::vector<std::string>& args) {
  std::optional<RangePart> part =
      readPartWords(std::vector<std::string>(args.begin() + 1, args.begin() + 6));
  if (!part) return fail("the part is not <first> <end> <next sample> <next text> <last cut>");
  const std::vector<std::string> tool = toolArguments(args.begin() + 6, args.end());
  // A wrong command line is the run's to report.
  const Expected<RunParameters> parameters = readCommandLine(tool);
  const LoopStart from = parameters ? loopStart(*parameters, *part) : LoopStart{};
  StandardStreams output;
  return runAnalysis(tool, installedVision, output, from);
}

int merge(const std::vector<std::string>& args) {
  std::optional<std::string> planned = fileText(args.at(1));
  std::optional<PartPlan> plan = planned ? readPlan(*planned) : std::nullopt;
  if (!plan) return fail("cannot read the plan " + args.at(1));
  std::vector<Report> parts;
  for (auto file = args.begin() + 2; file != args.end(); ++file) {
    Expected<Report> part = readReportFile(*file);
    if (!part) return fail(part.failure().message);
    parts.push_back(std::move(*part));
  }
  Expected<Report> whole = mergeParts(*plan, std::move(parts));
  if (!whole) return fail(whole.failure().message);
  Expected<std::string> bytes = encodeReport(*whole);
  if (!bytes) return fail(bytes.failure().message);
  return writeAll(1, *bytes) ? 0 : 1;
}

int runMain(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  keepFewAllocatorArenas();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string step = args.empty() ? "" : args[0];
  if (step == "--help" || step == "-h") {
    writeAll(1, kUsage);
    return 0;
  }
  const std::size_t n = args.size();
  if (step == "parts" && n >= 4) return parts(args);
  if (step == "scan" && n >= 5) return scan(args);
  if (step == "plan" && n >= 5) return plan(args);
  if (step == "analyse" && n >= 8) return analyse(args);
  if (step == "merge" && n >= 3) return merge(args);
  writeAll(2, kUsage);
  return 1;
}

}  // namespace
}  // namespace trimbay

int main(int argc, char** argv) { std::_Exit(trimbay::runMain(argc, argv)); }
