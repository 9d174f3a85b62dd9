// The tool as its users run it: the built binary on clips made by the fixture.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>

#include <cmath>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::runTool;
using test::ToolRun;

void expectReport(const ToolRun& run) {
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ('{', run.out.front());
  EXPECT_EQ('}', run.out.back());  // no line feed after the document
}

void expectMessage(const ToolRun& run, const std::string& message) {
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(message, run.err);
}

// Standard error without the plain progress lines that --progress writes off
// a terminal every 10 s: how many there are depends on the machine's speed,
// but they all come before anything else.
std::string afterProgressLines(const std::string& err) {
  std::size_t at = 0;
  while (err.compare(at, 16, "trimbay-vision: ") == 0) {
    const std::size_t end = err.find('\n', at);
    if (end == std::string::npos || err.find(" analysed", at) > end) break;
    at = end + 1;
  }
  return err.substr(at);
}

// Times of frames first, first + step, ... below `count` at 30 fps, rounded.
std::vector<double> at30(int first, int count, int step) {
  std::vector<double> t;
  for (int i = first; i < count; i += step) t.push_back(std::round(i / 30.0 * 1000) / 1000);
  return t;
}

TEST(Tool, CutsAndSampledFramesOfALosslessClip) {
  ToolRun run = runTool({"faces", clip("cuts.mp4")});
  expectReport(run);
  // Hard cuts at frames 31 and 121; the one-second cross-fade between them is
  // no cut.
  EXPECT_EQ((std::vector<double>{1.033, 4.033}), test::cutTimes(run.out));
  // Every fifth frame, and the frame at the first cut, one after a sample.
  std::vector<double> expected = at30(0, 31, 5);
  std::vector<double> rest = at30(31, 151, 5);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(expected, test::sampledTimes(run.out));
  EXPECT_EQ(640, test::topNumber(run.out, "width"));
  EXPECT_EQ(360, test::topNumber(run.out, "height"));
  EXPECT_EQ(30, test::topNumber(run.out, "fps"));
}

TEST(Tool, TextScheduleAndFrameRateAt25Fps) {
  ToolRun run = runTool({"faces", clip("grey25.mp4")});
  expectReport(run);
  EXPECT_EQ(25, test::topNumber(run.out, "fps"));
  EXPECT_EQ(2, test::topNumber(run.out, "duration"));
  std::vector<double> sampled = test::sampledTimes(run.out);
  ASSERT_EQ(10u, sampled.size());  // five a second, not six
  EXPECT_EQ(0.2, sampled[1]);
  EXPECT_EQ((std::vector<double>{0, 0.6, 1.2, 1.8}), test::textTimes(run.out));

  ToolRun noText = runTool({"faces", clip("grey25.mp4"), "--text-every", "0"});
  expectReport(noText);
  EXPECT_EQ(std::string::npos, noText.out.find("\"text\""));
}

TEST(Tool, RangeOptions) {
  // The range 2 s to 4.5 s holds the second cut at 4.033 s: 2.033 from start.
  ToolRun run = runTool({"faces", clip("cuts.mp4"), "--start", "2", "--end", "4.5", "--fps", "2"});
  expectReport(run);
  EXPECT_EQ(2.5, test::topNumber(run.out, "duration"));
  EXPECT_EQ(std::vector<double>{2.033}, test::cutTimes(run.out));
  EXPECT_EQ((std::vector<double>{0, 0.5, 1, 1.5, 2, 2.033}), test::sampledTimes(run.out));

  // An end past the file is capped at its duration.
  ToolRun capped = runTool({"faces", clip("grey25.mp4"), "--start", "1.5", "--end", "1e9"});
  expectReport(capped);
  EXPECT_EQ(0.5, test::topNumber(capped.out, "duration"));

  // A negative start shifts every time.
  ToolRun early = runTool({"faces", clip("grey25.mp4"), "--start", "-2", "--end", "1"});
  expectReport(early);
  EXPECT_EQ(3, test::topNumber(early.out, "duration"));
  EXPECT_EQ(2, test::sampledTimes(early.out).front());

  // A range beyond the last frame yields no frames but a full report.
  ToolRun none = runTool({"faces", clip("grey25.mp4"), "--start", "1.99", "--end", "2"});
  expectReport(none);
  EXPECT_NE(std::string::npos, none.out.find("\"frames\":[],\"cuts\":[]}"));
}

TEST(Tool, RecordingsThatStateNoDuration) {
  // 3 s at 25 fps, written through a pipe.
  struct Case {
    std::vector<std::string> options;
    double duration;
    std::size_t frames;  // at --fps 1
  };
  const Case cases[] = {
      {{}, 3, 3},                              // to the end of the track
      {{"--start", "1"}, 2, 2},                // measured from the start
      {{"--end", "2.5"}, 2.5, 3},              // --end is taken as it is
      {{"--start", "1", "--end", "9"}, 8, 2},  // and not bounded
      {{"--start", "5"}, 0, 0},                // no picture: nothing measured
  };
  for (const char* name : {"pipe.mkv", "pipe.webm"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(name + testing::PrintToString(c.options));
      std::vector<std::string> args{"faces", clip(name), "--fps", "1", "--text-every", "0"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      ToolRun run = runTool(args);
      expectReport(run);
      EXPECT_EQ(c.duration, test::topNumber(run.out, "duration"));
      EXPECT_EQ(c.frames, test::sampledTimes(run.out).size());
    }
  }
  expectMessage(runTool({"faces", clip("pipe.mkv"), "--start", "2", "--end", "1"}),
                "--end must be after --start\n");
}

TEST(Tool, RawStreamsGetTheirTimesFromTheFrameRate) {
  // A raw stream's pictures carry no time: each is one frame after the last
  // at the stream's rate, so the report is the container copy's.
  struct Case {
    const char* raw;
    std::string copy;
  };
  const Case cases[] = {{"cuts.h264", clip("cuts.mp4")},
                        {"cuts.hevc", clip("cuts-hevc.mp4")},
                        {"sample.h264", std::string(TRIMBAY_SOURCE_DIR) + "/samples/sample.mp4"}};
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> ranges{{}};
    if (c.raw == cases[0].raw) ranges.push_back({"--end", "4"});
    for (const std::vector<std::string>& options : ranges) {
      SCOPED_TRACE(c.raw + testing::PrintToString(options));
      std::vector<std::string> raw{"faces", clip(c.raw)}, copy{"faces", c.copy};
      raw.insert(raw.end(), options.begin(), options.end());
      copy.insert(copy.end(), options.begin(), options.end());
      ToolRun fromRaw = runTool(raw);
      ToolRun fromCopy = runTool(copy);
      expectReport(fromRaw);
      expectReport(fromCopy);
      ASSERT_FALSE(test::sampledTimes(fromRaw.out).empty());
      // The raw stream states no duration: it lasts to its last picture's end.
      EXPECT_NEAR(test::topNumber(fromCopy.out, "duration"),
                  test::topNumber(fromRaw.out, "duration"), 0.001);
      const auto framesAndCuts = [](const std::string& report) {
        return report.substr(report.find("\"frames\""));
      };
      EXPECT_EQ(framesAndCuts(fromCopy.out), framesAndCuts(fromRaw.out));
    }
  }
}

TEST(Tool, TheFilmIsReadNotThePosterBeforeIt) {
  // Each file's report against the film's alone in the same container
  // (Matroska keeps times in milliseconds, so its samples fall elsewhere).
  const std::pair<const char*, const char*> pairs[] = {
      {"poster.mp4", "cuts.mp4"}, {"thumbnail.mkv", "cuts.mkv"}, {"poster.mkv", "cuts.mkv"}};
  for (const auto& [name, film] : pairs) {
    SCOPED_TRACE(name);
    ToolRun run = runTool({"faces", clip(name)});
    ToolRun alone = runTool({"faces", clip(film)});
    expectReport(run);
    expectReport(alone);
    EXPECT_EQ(alone.out, run.out);
  }
}

TEST(Tool, WrongInvocations) {
  const std::string usage = "usage: trimbay-vision faces <video> --start <s> --end <s> [--fps 6]\n";
  const std::string range = "--end must be after --start\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, usage},
      {{"faces"}, usage},
      {{"Faces", clip("cuts.mp4")}, usage},
      {{"faces", clip("cuts.mp4"), "--start", "5", "--end", "5"}, range},
      {{"faces", clip("grey25.mp4"), "--start", "90"}, range},
      {{"faces", clip("grey25.mp4"), "--start", "nan"}, range},
      {{"faces", clip("grey25.mp4"), "--start", "1e308", "--end", "-1e308"}, range},
      // The track test comes before the range test.
      {{"faces", clip("audio.m4a"), "--start", "5", "--end", "1"},
       "no video track in " + clip("audio.m4a") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    expectMessage(runTool(c.args), c.message);
  }
}

TEST(Tool, BadFiles) {
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"missing.mp4", "no video track in " + clip("missing.mp4") + "\n"},
      {"folder.mp4", "no video track in " + clip("folder.mp4") + "\n"},
      {"text.mp4", "no video track in " + clip("text.mp4") + "\n"},
      {"audio.m4a", "no video track in " + clip("audio.m4a") + "\n"},
      {"empty.mp4", "no video track in " + clip("empty.mp4") + "\n"},
      {"no-index.mp4", "no video track in " + clip("no-index.mp4") + "\n"},
      {"truncated.mp4", "decode failed: Invalid data found when processing input\n"},
      {"cut-short.mp4",
       "decode failed: the file is cut short: its index lists pictures that are not there\n"},
      {"odd path ü/missing é.mp4", "no video track in " + clip("odd path ü/missing é.mp4") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    expectMessage(runTool({"faces", clip(c.file)}), c.message);
    // Progress, off a terminal, writes plain lines first, then the message.
    ToolRun progress = runTool({"faces", clip(c.file), "--progress"});
    EXPECT_EQ(1, progress.status);
    EXPECT_EQ("", progress.out);
    EXPECT_EQ(c.message, afterProgressLines(progress.err));
  }
}

TEST(Tool, ProgressChangesNothingOffATerminal) {
  ToolRun plain = runTool({"faces", clip("cuts.mp4")});
  ToolRun progress = runTool({"faces", clip("cuts.mp4"), "--progress"});
  ASSERT_EQ(0, progress.status) << progress.err;
  EXPECT_EQ(plain.out, progress.out);
  // At any speed: nothing but progress lines.
  EXPECT_EQ("", afterProgressLines(progress.err)) << progress.err;
}

TEST(Tool, ProgressOnATerminalIsErasedBeforeTheMessage) {
  // Run on a pseudo-terminal by script(1): standard error is a terminal, and
  // everything written to it comes back in order, newlines as CR LF.
  const std::string command = std::string("'") + TRIMBAY_TOOL_PATH + "' faces '" +
                              clip("cut-short.mp4") + "' --progress >/dev/null";
  ToolRun run = test::runProgram("/usr/bin/script", {"-qec", command, "/dev/null"});
  EXPECT_EQ(1, run.status);
  const std::string message =
      "decode failed: the file is cut short: its index lists pictures that are not there\r\n";
  ASSERT_GE(run.out.size(), message.size()) << run.out;
  EXPECT_EQ(message, run.out.substr(run.out.size() - message.size()));
  // Whatever was drawn before it was taken off the line.
  const std::string before = run.out.substr(0, run.out.size() - message.size());
  if (!before.empty()) {
    EXPECT_EQ("\r\x1b[K", before.substr(before.size() - 4)) << before;
  }
}

TEST(Tool, PathsWithSpacesNonAsciiAndRelativeParts) {
  expectReport(runTool({"faces", clip("odd path ü/clip é 1.mp4")}));

  // A relative path is resolved against the working directory, and messages
  // show it absolute.
  ToolRun relative = runTool({"faces", "odd path ü/clip é 1.mp4"}, TRIMBAY_CLIP_DIR);
  expectReport(relative);
  ToolRun missing = runTool({"faces", "odd path ü/none.mp4"}, TRIMBAY_CLIP_DIR);
  expectMessage(missing, "no video track in " + clip("odd path ü/none.mp4") + "\n");
}

TEST(Tool, LineBreaksInAPathAreEscapedInTheMessage) {
  // The message stays one line; a file whose name holds them is still read.
  expectMessage(runTool({"faces", clip("none\nsecond\rline.mp4")}),
                "no video track in " + clip("none\\nsecond\\rline.mp4") + "\n");
  const std::string named = clip("line\nbreak.mp4");
  std::filesystem::copy_file(clip("grey25.mp4"), named,
                             std::filesystem::copy_options::overwrite_existing);
  expectReport(runTool({"faces", named}));
  std::filesystem::remove(named);
  ToolRun sheet = test::runProgram(TRIMBAY_SHEET_PATH,
                                   {clip("grey25.mp4"), clip("a\nb.json"), clip("out.png")});
  EXPECT_EQ(1, sheet.status);
  EXPECT_EQ(1, std::count(sheet.err.begin(), sheet.err.end(), '\n')) << sheet.err;
  EXPECT_NE(std::string::npos, sheet.err.find("a\\nb.json")) << sheet.err;
}

TEST(Tool, FullHdClipReportsItsNaturalSize) {
  ToolRun run = runTool({"faces", clip("hd.mp4"), "--width", "10000"});
  expectReport(run);
  EXPECT_EQ(1920, test::topNumber(run.out, "width"));
  EXPECT_EQ(1080, test::topNumber(run.out, "height"));
}

TEST(Tool, ReportThatCannotBeEncodedIsAFailure) {
  // An infinite start is accepted by the range check, and makes the duration
  // (and every frame's time) infinite.
  expectMessage(runTool({"faces", clip("grey25.mp4"), "--start", "-inf", "--end", "1"}),
                "cannot encode report: duration is inf\n");
}

TEST(Tool, WholeNumbersInPlainDigits) {
  ToolRun run = runTool({"faces", clip("grey25.mp4"), "--start", "-99998", "--text-every", "0"});
  expectReport(run);
  EXPECT_NE(std::string::npos, run.out.find("\"duration\":100000,"));
  EXPECT_NE(std::string::npos, run.out.find("{\"t\":99998,"));
}

TEST(Tool, AReaderThatGoesAwayGetsMessageAndStatusOne) {
  ToolRun run = test::runProgram(TRIMBAY_TOOL_PATH, {"faces", clip("grey25.mp4")}, "", 120,
                                 /*readOutput=*/false);
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("cannot write report\n", run.err);
}

}  // namespace
}  // namespace trimbay

namespace trimbay {
namespace {

TEST(Tool, AnyNumberOfAnalysisWorkersWritesTheSameReport) {
  // Faces, text read every 0.2 s (a counter that changes in place, a caption
  // over a photograph) and cuts.
  const std::vector<std::vector<std::string>> runs = {
      {"faces", TRIMBAY_SOURCE_DIR "/samples/sample.mp4", "--text-every", "0.2"},
      {"faces", clip("text-counter.mp4"), "--text-every", "0.2"},
      {"faces", clip("text-subtitle.mp4")},
      {"faces", clip("cuts.mp4")},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[1]);
    std::vector<std::string> reports;
    for (const char* workers : {"TRIMBAY_WORKERS=1", "TRIMBAY_WORKERS=2", "TRIMBAY_WORKERS=4"}) {
      std::vector<std::string> command = {workers, TRIMBAY_TOOL_PATH};
      command.insert(command.end(), args.begin(), args.end());
      ToolRun run = test::runProgram("/usr/bin/env", command);
      ASSERT_EQ(0, run.status) << run.err;
      reports.push_back(run.out);
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(reports[0], reports[2]);
  }
}

}  // namespace
}  // namespace trimbay
