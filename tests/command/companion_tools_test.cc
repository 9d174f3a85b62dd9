// The companion tools (export, sheet, review page) as a user meets them:
// help, options they do not know, standard input, and files that are not
// there or not files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/companion_arguments.h"
#include "sheet/review_page_support.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

TEST(CompanionArguments, PathsOptionsHelpAndWhatIsUnknown) {
  const CompanionArguments read =
      companionArguments({"r.json", "--start", "-1", "shots.csv", "-", "--voice", "--bogus", "-x"},
                         {"--start"}, {"--voice"});
  EXPECT_EQ((std::vector<std::string>{"r.json", "shots.csv", "-"}), read.positional);
  EXPECT_FALSE(read.help);
  EXPECT_EQ("--bogus", read.unknown.value_or(""));
  EXPECT_TRUE(companionArguments({"--help"}, {}, {}).help);
  EXPECT_TRUE(companionArguments({"a", "-h"}, {}, {}).help);
}

TEST(CompanionTools, HelpUnknownOptionsStandardInputAndMissingFiles) {
  const std::string report = test::sampleReport();
  const std::string out = (test::pageFolder() / "companion.html").string();
  const std::string video = test::sample();
  struct Tool {
    const char* path;
    std::vector<std::string> args;  // a run that succeeds, with the report third from the end
    std::size_t reportAt;
  };
  const Tool tools[] = {
      {TRIMBAY_EXPORT_PATH, {report, "shots.csv"}, 0},
      {TRIMBAY_SHEET_PATH, {video, report, (test::pageFolder() / "companion.png").string()}, 1},
      {TRIMBAY_VIEW_PATH, {video, report, out}, 1},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.path);
    // --help: the usage on standard output, status 0.
    test::ToolRun help = test::runProgram(tool.path, {"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(0u, help.out.rfind("usage: ", 0)) << help.out;
    EXPECT_EQ("", help.err);
    // An option it does not take is not a file's name.
    std::vector<std::string> bogus = tool.args;
    bogus.push_back("--bogus");
    test::ToolRun refused = test::runProgram(tool.path, bogus);
    EXPECT_EQ(1, refused.status);
    EXPECT_EQ(0u, refused.err.rfind("unknown option --bogus; usage: ", 0)) << refused.err;
    EXPECT_EQ("", refused.out);
    // A missing report and a folder: one line each, status 1, no abort.
    for (const auto& [path, message] : {std::pair<std::string, std::string>{
                                            "/nonexistent.json", "no such file: /nonexistent.json"},
                                        {"/tmp", "not a file: /tmp"}}) {
      std::vector<std::string> args = tool.args;
      args[tool.reportAt] = path;
      test::ToolRun run = test::runProgram(tool.path, args);
      EXPECT_EQ(1, run.status) << path;
      EXPECT_EQ(message + "\n", run.err);
    }
    // The report from standard input.
    std::string line = std::string(tool.path);
    for (std::size_t k = 0; k < tool.args.size(); ++k) {
      line += " '" + (k == tool.reportAt ? std::string("-") : tool.args[k]) + "'";
    }
    test::ToolRun piped = test::runProgram("/bin/sh", {"-c", line + " < '" + report + "'"});
    EXPECT_EQ(0, piped.status) << piped.err;
  }
  // --voice with a video that is not there fails; it is not judged from the
  // mouths alone.
  test::ToolRun voice =
      test::runProgram(TRIMBAY_EXPORT_PATH, {report, "faces.csv", "/nonexistent.mp4", "--voice"});
  EXPECT_EQ(1, voice.status);
  EXPECT_EQ("no such file: /nonexistent.mp4\n", voice.err);
}

}  // namespace
}  // namespace trimbay
