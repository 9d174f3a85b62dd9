// The contact sheet of the sample clip, drawn by the sheet command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "sheet/contact_sheet.h"
#include "sheet/label_text.h"
#include "support/fake_frames.h"
#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

TEST(ReportReading, ReadsBackWhatWasWritten) {
  Report report;
  report.width = 1920;
  report.height = 1080;
  report.fps = static_cast<double>(29.97f);
  report.duration = 4;
  report.cuts = {2.063};
  Face face{0.25, 0.1, 0.2, 0.3, 0.5, 0.125, 0.122, 0.878, static_cast<double>(0.9f)};
  report.frames = {Frame{0, {face}, std::vector<TextLine>{{0.063, 0, 0.5, 0.05, "a \"b\" / é"}}},
                   Frame{0.167, {}, std::nullopt}};
  const std::string json = *encodeReport(report);
  std::optional<Report> read = readReport(json);
  ASSERT_TRUE(read);
  EXPECT_EQ(json, *encodeReport(*read));
  for (const char* bad : {"", "{}", "[]", "{\"width\":1}", "{\"width\":\"1\",\"height\":1}"}) {
    EXPECT_FALSE(readReport(bad)) << bad;
  }
  // Numbers JSON does not have, a width with a fraction, a face without its
  // confidence, trailing bytes.
  const std::pair<const char*, const char*> breakages[] = {
      {"\"duration\":4", "\"duration\":inf"}, {"\"duration\":4", "\"duration\":04"},
      {"\"duration\":4", "\"duration\":4."},  {"\"width\":1920", "\"width\":1920.5"},
      {",\"conf\":0.8999999761581421", ""},   {"[2.063]}", "[2.063]}}"},
  };
  for (const auto& [good, bad] : breakages) {
    std::string broken = json;
    ASSERT_NE(std::string::npos, broken.find(good)) << good;
    broken.replace(broken.find(good), std::string(good).size(), bad);
    EXPECT_FALSE(readReport(broken)) << broken;
  }
}

TEST(ContactSheet, TextLabelsShowEveryLetterTheFontCan) {
  // The drawing font has ASCII only: accented letters keep their base
  // letter, one '?' stands for each character it cannot show.
  const std::pair<const char*, const char*> cases[] = {
      {"Zürich Straße", "Zurich Strasse"},
      {"niño Łódź façade, Øresund, Þórður", "nino Lodz facade, Oresund, Thordur"},
      {"Hà Nội", "Ha Noi"},
      {"国 news ★", "? news ?"},
      {"bad \xFF byte", "bad ? byte"},
  };
  for (auto [text, shown] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(shown, drawableText(text));
  }
}

TEST(ContactSheet, SampleClipSheetHasEveryFrameAndTheChart) {
  const std::string sample = std::string(TRIMBAY_SOURCE_DIR) + "/samples/sample.mp4";
  const std::filesystem::path folder = std::filesystem::path(TRIMBAY_CLIP_DIR) / "sheet";
  std::filesystem::create_directories(folder);
  test::ToolRun run = test::runTool({"faces", sample});
  ASSERT_EQ(0, run.status) << run.err;
  std::ofstream(folder / "sample.json") << run.out;

  const std::string png = (folder / "sample.png").string();
  test::ToolRun sheet =
      test::runProgram(TRIMBAY_SHEET_PATH, {sample, (folder / "sample.json").string(), png});
  ASSERT_EQ(0, sheet.status) << sheet.err;
  EXPECT_EQ(png + "\n", sheet.out);
  const cv::Mat image = cv::imread(png);
  ASSERT_FALSE(image.empty());
  // 24 sampled frames in rows of 6 tiles of 304 × 171 with gaps of 8, and
  // the chart.
  EXPECT_EQ(8 + 6 * (304 + 8), image.cols);
  EXPECT_EQ(8 + 4 * (171 + 8) + 180, image.rows);
  cv::Scalar mean, deviation;
  cv::meanStdDev(image, mean, deviation);
  EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 60) << "the sheet looks blank";

  test::ToolRun bad = test::runProgram(TRIMBAY_SHEET_PATH, {sample, sample, png});
  EXPECT_EQ(1, bad.status);
  EXPECT_EQ("not a report: " + sample + ": not JSON\n", bad.err);
  // A start that is no time is refused, as the other companion tools refuse it.
  test::ToolRun badStart = test::runProgram(
      TRIMBAY_SHEET_PATH, {sample, (folder / "sample.json").string(), png, "--start", "x"});
  EXPECT_EQ(1, badStart.status);
  EXPECT_EQ("--start must be a number of seconds, 0 or more\n", badStart.err);
}

TEST(ContactSheet, AnamorphicFramesAreShownAtTheirDisplayAspect) {
  // 720 × 576 stored, shown 16:9: tiles of 304 × 171, not 304 × 243.
  const std::string video = test::clip("faces-anamorphic.mp4");
  const std::filesystem::path folder = std::filesystem::path(TRIMBAY_CLIP_DIR) / "sheet";
  std::filesystem::create_directories(folder);
  test::ToolRun run = test::runTool({"faces", video, "--fps", "2", "--text-every", "0"});
  ASSERT_EQ(0, run.status) << run.err;
  std::ofstream(folder / "anamorphic.json") << run.out;
  const std::string png = (folder / "anamorphic.png").string();
  test::ToolRun sheet =
      test::runProgram(TRIMBAY_SHEET_PATH, {video, (folder / "anamorphic.json").string(), png});
  ASSERT_EQ(0, sheet.status) << sheet.err;
  const cv::Mat image = cv::imread(png);
  ASSERT_EQ(1u, test::sampledTimes(run.out).size());
  EXPECT_EQ(8 + 171 + 8 + 180, image.rows);
}

// Whether any pixel of `area` is the faces' green.
bool hasFaceGreen(const cv::Mat& area) {
  for (int y = 0; y < area.rows; ++y) {
    for (int x = 0; x < area.cols; ++x) {
      const cv::Vec3b p = area.at<cv::Vec3b>(y, x);
      if (p[1] > 150 && p[0] < 120 && p[2] < 120) return true;
    }
  }
  return false;
}

TEST(ContactSheet, LabelsStayInTheirTileAndTheCaptionFits) {
  // A face touching the tile's top edge, and two side by side whose labels
  // would overlap; frames the source does not deliver are drawn on black.
  Report report;
  report.width = 640;
  report.height = 360;
  report.duration = 1;
  Frame frame;
  Face top;
  top.x = 0.3, top.y = 0, top.w = 0.2, top.h = 0.3, top.mouth = 0.2, top.conf = 0.9;
  Face left = top, right = top;
  left.x = 0.05, left.y = 0.5;
  right.x = 0.1, right.y = 0.52;
  frame.faces = {top, left, right};
  Frame later = frame;
  later.t = 0.5;
  report.frames = {frame, later};
  test::FakeFrameSource none({});
  const std::vector<cv::Mat> pages = drawContactSheets(report, none, 0);
  ASSERT_EQ(1u, pages.size());
  const cv::Mat& sheet = pages[0];
  // The top face's label is inside its box, under the box's top edge.
  EXPECT_TRUE(hasFaceGreen(sheet(cv::Rect(8 + 92, 8 + 4, 60, 10))));
  // The caption is not cut: it ends before the sheet's right edge.
  EXPECT_FALSE(hasFaceGreen(sheet(cv::Rect(sheet.cols - 6, sheet.rows - 180, 6, 20))));

  // The chart is scaled to the values shown: a mouth of 0.2 is drawn two
  // thirds up a chart that runs to 0.3, not at the foot of one that runs to 2.
  // (The three faces' lines lie on one another.)
  const int chartTop = sheet.rows - 180;
  const auto drawn = [](const cv::Mat& area) {
    double brightest = 0;
    cv::Mat grey;
    cv::cvtColor(area, grey, cv::COLOR_BGR2GRAY);
    cv::minMaxLoc(grey, nullptr, &brightest);
    return brightest > 100;
  };
  EXPECT_TRUE(drawn(sheet(cv::Rect(0, chartTop + 50, 300, 40))));
  EXPECT_FALSE(drawn(sheet(cv::Rect(0, chartTop + 120, 300, 40))));

  // An empty report's sheet still holds its whole caption.
  Report empty;
  empty.duration = 2;
  const cv::Mat blank = drawContactSheets(empty, none, 0).at(0);
  cv::Mat caption = blank(cv::Rect(blank.cols - 4, blank.rows - 180 + 2, 4, 16)), grey;
  cv::cvtColor(caption, grey, cv::COLOR_BGR2GRAY);
  double brightest = 0;
  cv::minMaxLoc(grey, nullptr, &brightest);
  EXPECT_LT(brightest, 100) << "the caption runs into the sheet's edge";
}

// Whether any pixel of `area` is `colour` (BGR), within 30 a channel.
bool hasColour(const cv::Mat& area, cv::Vec3b colour) {
  for (int y = 0; y < area.rows; ++y) {
    for (int x = 0; x < area.cols; ++x) {
      const cv::Vec3b p = area.at<cv::Vec3b>(y, x);
      if (std::abs(p[0] - colour[0]) < 30 && std::abs(p[1] - colour[1]) < 30 &&
          std::abs(p[2] - colour[2]) < 30) {
        return true;
      }
    }
  }
  return false;
}

// A vertical video call of two people, 70 sampled frames: pages that fit a
// screen of 1920 × 1200 without scaling, tiles apart, and on each page's chart
// one mouth line for each person in the colour of their boxes.
TEST(ContactSheet, TallSheetsArePagesThatFitAScreen) {
  Report report;
  report.width = 1080;
  report.height = 1920;
  report.duration = 70 / 6.0;
  for (int i = 0; i < 70; ++i) {
    Frame frame;
    frame.t = i / 6.0;
    Face upper, lower;
    upper.x = 0.3, upper.y = 0.1, upper.w = 0.4, upper.h = 0.2, upper.conf = 0.9;
    lower = upper;
    lower.y = 0.6;
    upper.mouth = 0.05, lower.mouth = 0.3;
    frame.faces = {upper, lower};
    report.frames.push_back(frame);
  }
  test::FakeFrameSource none({});
  const std::vector<cv::Mat> pages = drawContactSheets(report, none, 0);
  // Tiles of 171 × 304: 10 to a row, 3 rows to a page.
  ASSERT_EQ(3u, pages.size());
  for (const cv::Mat& page : pages) {
    EXPECT_LE(page.cols, 1920);
    EXPECT_LE(page.rows, 1200);
    // The gap between the first two tiles is the background.
    EXPECT_EQ(cv::Vec3b(40, 40, 40), page.at<cv::Vec3b>(100, 8 + 171 + 4));
    const cv::Mat chart = page(cv::Rect(0, page.rows - 180, page.cols, 180));
    EXPECT_TRUE(hasColour(chart, {80, 220, 80})) << "the first person's line";
    EXPECT_TRUE(hasColour(chart, {101, 138, 255})) << "the second person's line";
  }
  EXPECT_EQ(8 + 10 * (171 + 8), pages[0].cols);
  EXPECT_EQ(8 + 3 * (304 + 8) + 180, pages[0].rows);
  EXPECT_EQ(8 + 1 * (304 + 8) + 180, pages[2].rows);  // the last 10 frames

  EXPECT_EQ("out/sheet.png", pagePath("out/sheet.png", 0));
  EXPECT_EQ("out/sheet-3.png", pagePath("out/sheet.png", 2));
}

}  // namespace
}  // namespace trimbay
