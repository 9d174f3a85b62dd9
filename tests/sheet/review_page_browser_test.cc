// The review page in headless Chromium, read back from its DOM and from a
// screenshot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <regex>
#include <thread>

#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "sheet/review_page.h"
#include "sheet/review_page_support.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

namespace fs = std::filesystem;

// One run of headless Chromium on a page: its DOM after loading, or a
// screenshot; what the browser logged goes to `log`.
struct BrowserRun {
  int status = -1;
  std::string dom;
  std::string log;
};

BrowserRun openPage(const std::string& url, const std::string& screenshot = "") {
  static int runs = 0;
  const fs::path profile =
      test::pageFolder() / ("profile-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
  std::vector<std::string> args = {"--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--hide-scrollbars",
                                   "--mute-audio",
                                   "--enable-logging=stderr",
                                   "--v=0",
                                   "--force-device-scale-factor=1",
                                   "--window-size=1000,900",
                                   "--virtual-time-budget=8000",
                                   "--user-data-dir=" + profile.string()};
  args.push_back(screenshot.empty() ? "--dump-dom" : "--screenshot=" + screenshot);
  args.push_back(url);
  test::ToolRun run = test::runProgram(TRIMBAY_BROWSER_PATH, args, "", 120);
  fs::remove_all(profile);
  return {run.status, run.out, run.err};
}

// The page's DOM once it is ready. The video loads on the browser's own
// threads, in real time, while the page runs on virtual time: on a busy
// machine the budget can run out before the video answers, so a page that
// was not ready yet is opened again, up to six times in all, after a pause
// that grows each time (15 s in all), so that a spell of load passes.
BrowserRun openReadyPage(const std::string& url) {
  BrowserRun run;
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(attempt));
    run = openPage(url);
    if (run.status != 0 || run.dom.find("data-ready=\"1\"") != std::string::npos) break;
  }
  return run;
}

// Console messages of the page (errors, warnings, anything it logged).
std::string consoleLines(const std::string& log) {
  std::string lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(":CONSOLE") != std::string::npos) lines += line + "\n";
  }
  return lines;
}

std::vector<double> numbersOf(const std::string& dom, const std::string& attribute) {
  std::smatch match;
  std::vector<double> numbers;
  if (!std::regex_search(dom, match, std::regex(attribute + "=\"([^\"]*)\""))) return numbers;
  std::istringstream in(match[1].str());
  for (std::string item; std::getline(in, item, ',');) numbers.push_back(std::stod(item));
  return numbers;
}

// Whether a pixel within `radius` of (x, y) is `colour` (BGR), within `tolerance` a channel.
bool colourNear(const cv::Mat& image, double x, double y, cv::Vec3b colour, int radius = 2,
                int tolerance = 45) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = static_cast<int>(std::lround(x)) + dx,
                py = static_cast<int>(std::lround(y)) + dy;
      if (px < 0 || py < 0 || px >= image.cols || py >= image.rows) continue;
      const cv::Vec3b p = image.at<cv::Vec3b>(py, px);
      if (std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance &&
          std::abs(p[2] - colour[2]) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}

TEST(ReviewPageInBrowser, DrawsTheFaceWhereTheReportPutsItAndTheCutOnTheTimeline) {
  ASSERT_NE(std::string(""), TRIMBAY_BROWSER_PATH) << "chromium is missing: run scripts/setup";
  // The video sits in a folder whose name needs encoding, beside the page's.
  const fs::path videoFolder = test::pageFolder() / "odd path ü";
  fs::create_directories(videoFolder);
  const fs::path video = videoFolder / "sample #1.mp4";
  fs::copy_file(test::sample(), video, fs::copy_options::overwrite_existing);
  const std::string reportPath = test::sampleReport();
  const fs::path html = test::pageFolder() / "sample.html";
  test::ToolRun view =
      test::runProgram(TRIMBAY_VIEW_PATH, {video.string(), reportPath, html.string()});
  ASSERT_EQ(0, view.status) << view.err;
  EXPECT_EQ("", view.err);

  std::ifstream in(reportPath);
  const std::optional<Report> report =
      readReport(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ASSERT_TRUE(report);
  ASSERT_EQ(1u, report->cuts.size());
  // A sampled frame with one face, a second into the clip.
  std::size_t index = 0;
  while (index < report->frames.size() &&
         (report->frames[index].t < 1 || report->frames[index].faces.size() != 1)) {
    ++index;
  }
  ASSERT_LT(index, report->frames.size());
  const Frame& frame = report->frames[index];
  const Face& face = frame.faces[0];
  const std::string url = "file://" + html.string() + "#t=" + std::to_string(frame.t + 0.0005);

  const BrowserRun loaded = openReadyPage(url);
  ASSERT_EQ(0, loaded.status) << loaded.log;
  EXPECT_EQ("", consoleLines(loaded.log));
  ASSERT_NE(std::string::npos, loaded.dom.find("data-ready=\"1\"")) << loaded.dom;
  EXPECT_EQ(std::string::npos, loaded.dom.find("data-video=\"failed\""))
      << "the video did not load";
  EXPECT_NE(std::string::npos, loaded.dom.find("data-frame=\"" + std::to_string(index) + "\""));
  EXPECT_NE(std::string::npos, loaded.dom.find("Sampled frame " + std::to_string(index + 1) +
                                               " of " + std::to_string(report->frames.size())));
  const std::vector<double> picture = numbersOf(loaded.dom, "data-picture");
  const std::vector<double> plot = numbersOf(loaded.dom, "data-plot");
  ASSERT_EQ(4u, picture.size());
  ASSERT_EQ(5u, plot.size());
  EXPECT_NEAR(picture[2] / picture[3], 640.0 / 360, 0.01);

  const std::string png = (test::pageFolder() / "sample-shot.png").string();
  fs::remove(png);
  const BrowserRun shot = openPage(url, png);
  ASSERT_EQ(0, shot.status) << shot.log;
  EXPECT_EQ("", consoleLines(shot.log));
  const cv::Mat image = cv::imread(png);
  ASSERT_FALSE(image.empty());

  // The face box's edges, in the first track's colour (80, 220, 80).
  const cv::Vec3b green(80, 220, 80);
  const double left = picture[0] + face.x * picture[2], right = left + face.w * picture[2];
  const double top = picture[1] + face.y * picture[3], bottom = top + face.h * picture[3];
  const double middleX = (left + right) / 2, middleY = (top + bottom) / 2;
  EXPECT_TRUE(colourNear(image, left, middleY, green)) << "left edge";
  EXPECT_TRUE(colourNear(image, right, middleY, green)) << "right edge";
  EXPECT_TRUE(colourNear(image, middleX, bottom, green)) << "bottom edge";
  EXPECT_FALSE(colourNear(image, middleX, middleY, green, 6)) << "the box is not filled";
  EXPECT_FALSE(colourNear(image, left - 20, middleY, green, 6)) << "a second box";

  // The cut: a red mark across the timeline at its time, and nothing red beside it.
  const cv::Vec3b red(48, 48, 255);
  const double cutX = plot[0] + report->cuts[0] / plot[4] * plot[2];
  EXPECT_TRUE(colourNear(image, cutX, plot[1] + plot[3] / 2, red, 1)) << cutX;
  EXPECT_FALSE(colourNear(image, cutX - 30, plot[1] + plot[3] / 2, red, 6));
}

// The review page of `report` over a copy of the sample clip, both named
// `name` in the pages' folder.
fs::path samplePage(const std::string& name, const Report& report) {
  const fs::path json = test::pageFolder() / (name + ".json");
  std::ofstream(json) << *encodeReport(report);
  const fs::path video = test::pageFolder() / (name + ".mp4");
  fs::copy_file(test::sample(), video, fs::copy_options::overwrite_existing);
  const fs::path html = test::pageFolder() / (name + ".html");
  const test::ToolRun view =
      test::runProgram(TRIMBAY_VIEW_PATH, {video.string(), json.string(), html.string()});
  EXPECT_EQ(0, view.status) << view.err;
  return html;
}

TEST(ReviewPageInBrowser, ShowsHostileTextAsTextAndSaysWhenTheVideoIsMissing) {
  ASSERT_NE(std::string(""), TRIMBAY_BROWSER_PATH) << "chromium is missing: run scripts/setup";
  const fs::path html = samplePage("hostile", test::hostileReport());
  const fs::path video = test::pageFolder() / "hostile.mp4";

  const BrowserRun loaded = openReadyPage("file://" + html.string() + "#t=0.5");
  ASSERT_EQ(0, loaded.status) << loaded.log;
  EXPECT_EQ("", consoleLines(loaded.log));
  ASSERT_NE(std::string::npos, loaded.dom.find("data-ready=\"1\""));
  EXPECT_EQ(std::string::npos, loaded.dom.find("<b id=\"injected\">"));
  EXPECT_NE(std::string::npos,
            loaded.dom.find("字幕 &lt;/script&gt;&lt;b id=\"injected\"&gt;&amp;amp;</li>"));

  // Without the video the findings still show, with what to do about it.
  fs::remove(video);
  const BrowserRun missing = openReadyPage("file://" + html.string() + "#t=0.5");
  ASSERT_EQ(0, missing.status) << missing.log;
  ASSERT_NE(std::string::npos, missing.dom.find("data-ready=\"1\"")) << missing.dom;
  EXPECT_NE(std::string::npos, missing.dom.find("data-video=\"failed\""));
  EXPECT_NE(std::string::npos, missing.dom.find("trimbay-vision-serve hostile.html"));
  EXPECT_NE(std::string::npos, missing.dom.find("data-frame=\"0\""));
}

// Rectangles "x,y,w,h;x,y,w,h;..." from a data attribute.
std::vector<cv::Rect2d> rectsOf(const std::string& dom, const std::string& attribute) {
  std::smatch match;
  std::vector<cv::Rect2d> rects;
  if (!std::regex_search(dom, match, std::regex(attribute + "=\"([^\"]*)\""))) return rects;
  std::istringstream in(match[1].str());
  for (std::string item; std::getline(in, item, ';');) {
    double x, y, w, h;
    char comma;
    std::istringstream numbers(item);
    if (numbers >> x >> comma >> y >> comma >> w >> comma >> h) rects.emplace_back(x, y, w, h);
  }
  return rects;
}

// A slide or a code editor: twelve lines a little apart. A label under each
// would cover the next line, so the boxes get numbers that cover no line and
// no other number, and the strings are the numbered list beside the picture.
TEST(ReviewPageInBrowser, DenseLinesAreNumberedAndListed) {
  ASSERT_NE(std::string(""), TRIMBAY_BROWSER_PATH) << "chromium is missing: run scripts/setup";
  Report report = test::hostileReport();
  std::vector<TextLine> lines;
  for (int n = 0; n < 12; ++n) {
    lines.push_back({0.08 + 0.02 * (n % 3), 0.04 + 0.078 * n, 0.35 + 0.04 * (n % 5), 0.05,
                     "line " + std::to_string(n + 1) + " of the editor"});
  }
  report.frames[0].text = lines;
  const fs::path html = samplePage("dense", report);

  const BrowserRun loaded = openReadyPage("file://" + html.string() + "#t=0.5");
  ASSERT_EQ(0, loaded.status) << loaded.log;
  EXPECT_EQ("", consoleLines(loaded.log));
  ASSERT_NE(std::string::npos, loaded.dom.find("data-ready=\"1\""));
  EXPECT_NE(std::string::npos, loaded.dom.find("data-line-labels=\"numbers\""));
  const std::vector<cv::Rect2d> boxes = rectsOf(loaded.dom, "data-line-boxes");
  const std::vector<cv::Rect2d> labels = rectsOf(loaded.dom, "data-labels");
  ASSERT_EQ(12u, boxes.size());
  ASSERT_EQ(12u, labels.size());
  for (std::size_t n = 0; n < labels.size(); ++n) {
    for (std::size_t m = 0; m < boxes.size(); ++m) {
      if (m == n) continue;
      const cv::Rect2d shared = labels[n] & boxes[m];
      EXPECT_TRUE(shared.width <= 1 || shared.height <= 1)
          << "number " << n + 1 << ", line " << m + 1;
      const cv::Rect2d sharedLabel = labels[n] & labels[m];
      EXPECT_TRUE(sharedLabel.width <= 1 || sharedLabel.height <= 1)
          << "numbers " << n + 1 << " and " << m + 1;
    }
  }
  EXPECT_NE(std::string::npos, loaded.dom.find("<ul id=\"lines\" class=\"numbered\">"));
  std::size_t listed = 0;
  for (std::size_t at = loaded.dom.find(" of the editor</li>"); at != std::string::npos;
       at = loaded.dom.find(" of the editor</li>", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(12u, listed);

  // One line alone keeps its string under it.
  const fs::path singleHtml = samplePage("single", test::hostileReport());
  const BrowserRun alone = openReadyPage("file://" + singleHtml.string() + "#t=0.5");
  ASSERT_EQ(0, alone.status) << alone.log;
  EXPECT_NE(std::string::npos, alone.dom.find("data-line-labels=\"strings\""));
}

// The text as the tool's subtitle cues, shown by Chromium itself on the
// video: one cue for a caption read on three readings, active where it was
// read; and the face tracks as the tool works them out.
TEST(ReviewPageInBrowser, TheTextIsTheBrowsersOwnSubtitlesAndTracksAreTheTools) {
  ASSERT_NE(std::string(""), TRIMBAY_BROWSER_PATH) << "chromium is missing: run scripts/setup";
  Report report = test::hostileReport();
  report.duration = 3;
  const TextLine caption{0.2, 0.8, 0.6, 0.08, "Town hall at noon"};
  report.frames.clear();
  for (double t : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5}) {
    Frame frame;
    frame.t = t;
    frame.faces.push_back(Face{0.4, 0.2, 0.2, 0.3, 0.1, 0.02, 0, 1, 0.9});
    if (t >= 0.5 && t <= 1.5) frame.text = std::vector<TextLine>{caption};
    if (t < 0.5 || t > 1.5) frame.text = std::vector<TextLine>{};
    report.frames.push_back(frame);
  }
  const fs::path html = samplePage("captions", report);
  std::ifstream in(html);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, page.find("\"trackOf\":[[0],[0],[0],[0],[0],[0]]"));

  const BrowserRun loaded = openReadyPage("file://" + html.string() + "#t=1.2&captions");
  ASSERT_EQ(0, loaded.status) << loaded.log;
  EXPECT_EQ("", consoleLines(loaded.log));
  ASSERT_NE(std::string::npos, loaded.dom.find("data-ready=\"1\""));
  EXPECT_NE(std::string::npos, loaded.dom.find("data-cues=\"1\""));
  EXPECT_NE(std::string::npos, loaded.dom.find("data-shown-cues=\"Town hall at noon\""))
      << loaded.dom.substr(0, 400);
}

TEST(ReviewPageInBrowser, ACaptionInTheBottomBarIsLabelledInsideThePicture) {
  ASSERT_NE(std::string(""), TRIMBAY_BROWSER_PATH) << "chromium is missing: run scripts/setup";
  // A letterboxed face over a white shirt, its caption in the bottom bar.
  const fs::path video = test::pageFolder() / "caption-bar.mp4";
  fs::copy_file(test::clip("sdr.mp4"), video, fs::copy_options::overwrite_existing);
  test::ToolRun run = test::runTool({"faces", video.string(), "--end", "0.5"});
  ASSERT_EQ(0, run.status) << run.err;
  const fs::path json = test::pageFolder() / "caption-bar.json";
  std::ofstream(json) << run.out;
  const std::optional<Report> report = readReport(run.out);
  ASSERT_TRUE(report && !report->frames.empty() && report->frames[0].text &&
              report->frames[0].text->size() == 1);
  const TextLine& line = (*report->frames[0].text)[0];
  ASSERT_GT(line.y + line.h, 0.88);  // in the bar
  const fs::path html = test::pageFolder() / "caption-bar.html";
  ASSERT_EQ(
      0,
      test::runProgram(TRIMBAY_VIEW_PATH, {video.string(), json.string(), html.string()}).status);

  const std::string url = "file://" + html.string() + "#t=0.0005";
  const BrowserRun loaded = openReadyPage(url);
  ASSERT_EQ(0, loaded.status) << loaded.log;
  const std::vector<double> picture = numbersOf(loaded.dom, "data-picture");
  ASSERT_EQ(4u, picture.size());
  const std::string png = (test::pageFolder() / "caption-bar.png").string();
  fs::remove(png);
  ASSERT_EQ(0, openPage(url, png).status);
  const cv::Mat image = cv::imread(png);
  ASSERT_FALSE(image.empty());

  // Over the caption's box, past the bar's black, where the shirt is white:
  // the label's dark ground (it is about 28 pixels high here). The label is
  // drawn there, not under the picture's edge.
  const int x = static_cast<int>(picture[0] + line.x * picture[2]) + 2;
  const int y = static_cast<int>(picture[1] + line.y * picture[3]) - 26;
  const cv::Rect above(x, y, 60, 10);
  ASSERT_TRUE((above & cv::Rect(0, 0, image.cols, image.rows)) == above);
  int dark = 0;
  for (int r = above.y; r < above.y + above.height; ++r) {
    for (int c = above.x; c < above.x + above.width; ++c) {
      const cv::Vec3b p = image.at<cv::Vec3b>(r, c);
      dark += p[0] < 70 && p[1] < 70 && p[2] < 70;
    }
  }
  EXPECT_GT(dark, above.area() / 3) << "no label over the caption";
}

}  // namespace
}  // namespace trimbay
