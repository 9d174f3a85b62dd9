// The review page's parts without a browser: the video's reference, the
// report embedded, the command's failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <regex>

#include "command/video_reference.h"
#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "sheet/review_page.h"
#include "sheet/review_page_support.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

namespace fs = std::filesystem;

// The expected url is the path from the page's folder to the video, percent-encoded byte by byte,
// so ü becomes %C3%BC, its two UTF-8 bytes. Slashes stay as they are. From /data/pages/today the
// shared part is /data, hence two steps up before clips/a.mp4. In the last case both paths reduce
// first, to /data/a.mp4 and /data, so no ".." is left.
TEST(ReviewPage, VideoReferenceIsRelativeAndEncoded) {
  const struct {
    const char* video;
    const char* folder;
    const char* url;
  } cases[] = {
      {"/data/a.mp4", "/data", "a.mp4"},
      {"/data/clips/a.mp4", "/data", "clips/a.mp4"},
      {"/data/clips/a.mp4", "/data/pages/today", "../../clips/a.mp4"},
      {"/data/odd path ü/#1?.mp4", "/data", "odd%20path%20%C3%BC/%231%3F.mp4"},
      {"/data/a:b%.mp4", "/data", "a%3Ab%25.mp4"},  // never read as a scheme
      {"/data/x/../a.mp4", "/data/y/..", "a.mp4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.url, videoReference(c.video, c.folder)) << c.video << " from " << c.folder;
  }
}

TEST(ReviewPage, EmbedsTheReportSoNoTextCanEndTheScript) {
  const Report report = test::hostileReport();
  // The first string is a reference already encoded and must arrive unchanged; the second is a
  // display name holding both a closing tag and a byte that is not UTF-8.
  ReviewPageSettings settings{"v%20.mp4", "</script> \xff.mp4", 2.5, DisplayRotation::clockwise90,
                              64.0 / 45};
  const std::optional<std::string> html = reviewPage(report, settings);
  ASSERT_TRUE(html);
  // Only the page's own three scripts end.
  std::size_t ends = 0;
  // The caption and the name each hold one closing tag, so either of them written unescaped would
  // raise the count above 3.
  for (std::size_t at = html->find("</script>"); at != std::string::npos;
       at = html->find("</script>", at + 1)) {
    ++ends;
  }
  EXPECT_EQ(3u, ends);
  const std::optional<Report> back = readReport(test::embedded(*html, "report"));
  ASSERT_TRUE(back);
  // Comparing the encoded forms covers every field the encoder writes, and shows that parsing
  // undoes the escaping.
  EXPECT_EQ(*encodeReport(report), *encodeReport(*back));
  const nlohmann::json view = nlohmann::json::parse(test::embedded(*html, "view"));
  EXPECT_EQ("v%20.mp4", view["video"]);
  // The lone 0xFF comes back as U+FFFD, three bytes in UTF-8; left as it was, the JSON parser
  // would refuse the whole block.
  EXPECT_EQ("</script> \xEF\xBF\xBD.mp4", view["name"]);
  EXPECT_EQ(2.5, view["start"]);
  EXPECT_EQ(1, view["rotation"]);
  EXPECT_EQ(64.0 / 45, view["pixelAspect"]);
  // Nothing is fetched but the video.
  for (const char* outside : {"http:", "https:", "://", "src=\"", "href="}) {
    EXPECT_EQ(std::string::npos, html->find(outside)) << outside;
  }
}

TEST(ReviewPage, CarriesTheCropOnTheSpeaker) {
  // A face that talks from 1 to 3 s of 4, beside one that keeps still.
  Report report;
  report.duration = 4;
  // Samples run from 0 to 23/6 s. The first face talks in frames 6 to 17, its mouth going between
  // 0.05 and 0.35 on even and odd frames; the second's stays at 0.05.
  for (int k = 0; k < 24; ++k) {
    Frame frame;
    frame.t = k / 6.0;
    const bool talks = frame.t >= 1 && frame.t < 3;
    frame.faces = {Face{0.1, 0.2, 0.2, 0.3, talks && k % 2 ? 0.35 : 0.05, 0, 0, 1, 0.9},
                   Face{0.6, 0.2, 0.2, 0.3, 0.05, 0, 0, 1, 0.9}};
    report.frames.push_back(frame);
  }
  const std::optional<std::string> html = reviewPage(report, {});
  ASSERT_TRUE(html);
  const nlohmann::json view = nlohmann::json::parse(test::embedded(*html, "view"));
  // Must stop the test on failure, since indexing a missing element of a const json is undefined.
  ASSERT_EQ(1u, view["crops"].size());
  EXPECT_EQ(0, view["crops"][0]["track"]);
  EXPECT_EQ(0, view["crops"][0]["start"]);
  // The one crop covers the whole clip, not just the talking from 1 to 3 s, and ends at the
  // duration rather than at the last sample.
  EXPECT_DOUBLE_EQ(4, view["crops"][0]["end"]);
  EXPECT_DOUBLE_EQ(0.1, view["crops"][0]["x"]);
}

TEST(ReviewPage, CommandFailuresEachGiveOneMessage) {
  // A valid report, so that each case below fails for its own reason alone.
  const std::string report = test::sampleReport();
  const std::string out = (test::pageFolder() / "failed.html").string();
  const std::string usage =
      "usage: trimbay-vision-view <video> <report.json> <out.html> [--start s]\n";
  const std::string start = "--start must be a number of seconds, 0 or more\n";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{test::sample(), report}, usage},
      {{test::sample(), test::sample(), out}, "not a report: " + test::sample() + ": not JSON\n"},
      {{test::sample(), "/nonexistent.json", out}, "no such file: /nonexistent.json\n"},
      {{test::sample(), "/tmp", out}, "not a file: /tmp\n"},
      {{test::sample(), report, out, "--start", "1,5"}, start},
      {{test::sample(), report, out, "--start", "-1"}, start},
      {{test::sample(), report, "/nonexistent/page.html"}, "cannot write /nonexistent/page.html\n"},
  };
  for (const auto& c : cases) {
    test::ToolRun run = test::runProgram(TRIMBAY_VIEW_PATH, c.args);
    EXPECT_EQ(1, run.status) << c.args.back();
    EXPECT_EQ(c.message, run.err) << c.args.back();
    EXPECT_EQ("", run.out);
  }
  // A video that is not there fails like the tool: one line naming it.
  test::ToolRun missing = test::runProgram(TRIMBAY_VIEW_PATH, {"/nonexistent.mp4", report, out});
  EXPECT_EQ(1, missing.status);
  EXPECT_NE(std::string::npos, missing.err.find("/nonexistent.mp4")) << missing.err;
  EXPECT_EQ(1, std::count(missing.err.begin(), missing.err.end(), '\n')) << missing.err;
  // The cases above that name this path are covered too: none of them may leave a page behind.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace trimbay
