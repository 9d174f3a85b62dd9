#include "sheet/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "driver/run_parameters.h"
#include "report/report_reader.h"
#include "report/round_thousandths.h"
#include "sheet/command_failure.h"
#include "sheet/label_text.h"
#include "video/video_source.h"

namespace trimbay {

namespace {

const cv::Scalar kBackground(40, 40, 40);
const cv::Scalar kFace(80, 220, 80);
const cv::Scalar kBand(0, 220, 255);
const cv::Scalar kText(255, 200, 0);
const cv::Scalar kCut(60, 60, 255);
const cv::Scalar kLabel(235, 235, 235);
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;

bool atCut(const Report& report, double t) {
  return std::any_of(report.cuts.begin(), report.cuts.end(),
                     [t](double cut) { return std::fabs(cut - t) < 0.0005; });
}

void label(cv::Mat& image, const std::string& text, cv::Point at, const cv::Scalar& colour,
           double scale = 0.4) {
  cv::putText(image, text, at + cv::Point(1, 1), kFont, scale, cv::Scalar(0, 0, 0), 2, cv::LINE_AA);
  cv::putText(image, text, at, kFont, scale, colour, 1, cv::LINE_AA);
}

// Where a label of `size` goes above `box` (or inside its top when there is
// no room above), kept within the cell and clear of the labels already
// placed: each later one moves down a line until it is clear.
cv::Point labelPlace(const cv::Size& cell, const cv::Size& size, const cv::Rect& box,
                     std::vector<cv::Rect>& placed) {
  const int lineHeight = size.height + 4;
  int x = std::clamp(box.x, 0, std::max(0, cell.width - size.width - 2));
  int y = box.y - 4 >= size.height ? box.y - 4 : box.y + size.height + 3;
  for (int tries = 0; tries < 8; ++tries) {
    const cv::Rect taken(x, y - size.height - 1, size.width + 2, size.height + 3);
    if (std::none_of(placed.begin(), placed.end(),
                     [&](const cv::Rect& other) { return (other & taken).area() > 0; })) {
      break;
    }
    y += lineHeight;
  }
  y = std::clamp(y, size.height + 1, std::max(size.height + 1, cell.height - 2));
  placed.emplace_back(x, y - size.height - 1, size.width + 2, size.height + 3);
  return {x, y};
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// One thumbnail with everything the report says about its frame.
void drawFrame(cv::Mat& cell, const Report& report, const Frame& frame) {
  const double w = cell.cols, h = cell.rows;
  std::vector<cv::Rect> labels;
  for (const Face& face : frame.faces) {
    const cv::Rect box(cv::Point(static_cast<int>(face.x * w), static_cast<int>(face.y * h)),
                       cv::Point(static_cast<int>((face.x + face.w) * w),
                                 static_cast<int>((face.y + face.h) * h)));
    cv::rectangle(cell, box, kFace, 2);
    const std::string text = fixed(face.conf, 2) + " m" + fixed(face.mouth, 2);
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, 0.4, 1, &baseline);
    label(cell, text, labelPlace(cell.size(), size, box, labels), kFace);
    // The band as two lines across the face's strip of the picture.
    const int left = std::max(0, static_cast<int>((face.x + face.w / 2 - 0.12) * w));
    const int right = std::min(cell.cols - 1, static_cast<int>((face.x + face.w / 2 + 0.12) * w));
    for (double edge : {face.top, face.bottom}) {
      const int y = std::clamp(static_cast<int>(edge * h), 0, cell.rows - 1);
      cv::line(cell, {left, y}, {right, y}, kBand, 1);
    }
  }
  if (frame.text) {
    for (const TextLine& line : *frame.text) {
      const cv::Rect box(cv::Point(static_cast<int>(line.x * w), static_cast<int>(line.y * h)),
                         cv::Point(static_cast<int>((line.x + line.w) * w),
                                   static_cast<int>((line.y + line.h) * h)));
      cv::rectangle(cell, box, kText, 1);
      label(cell, drawableText(line.s), box.tl() + cv::Point(0, -3), kText, 0.35);
    }
  }
  label(cell, "t " + fixed(frame.t, 3), {4, cell.rows - 6}, kLabel);
  if (atCut(report, frame.t)) {
    cv::rectangle(cell, cv::Rect(0, 0, cell.cols, cell.rows), kCut, 4);
    label(cell, "CUT", {cell.cols - 40, 16}, kCut, 0.5);
  }
}

std::string chartCaption(const Report& report, double scaleTop) {
  const double duration = report.duration > 0 ? report.duration : 1;
  return "mouth of the largest face (0 to " + fixed(scaleTop, 1) + ") over " + fixed(duration, 1) +
         " s; cuts in red";
}

// The mouth value of the largest face on each frame, and the cuts, over time.
void drawChart(cv::Mat& chart, const Report& report) {
  chart.setTo(cv::Scalar(25, 25, 25));
  const double duration = report.duration > 0 ? report.duration : 1;
  const int top = 20, bottom = chart.rows - 20;
  // Scaled to the values shown (real mouths lie between 0.05 and 0.4), in
  // steps of 0.1, up to the largest value a mouth can have.
  double largestMouth = 0;
  for (const Frame& frame : report.frames) {
    for (const Face& face : frame.faces) largestMouth = std::max(largestMouth, face.mouth);
  }
  const double scaleTop = std::clamp(std::ceil(largestMouth * 1.1 * 10) / 10, 0.1, 2.0);
  auto xOf = [&](double t) { return static_cast<int>(t / duration * (chart.cols - 1)); };
  auto yOf = [&](double mouth) {
    return bottom - static_cast<int>(std::clamp(mouth, 0.0, scaleTop) / scaleTop * (bottom - top));
  };
  for (double cut : report.cuts) cv::line(chart, {xOf(cut), top}, {xOf(cut), bottom}, kCut, 1);
  std::vector<cv::Point> line;
  for (const Frame& frame : report.frames) {
    auto largest =
        std::max_element(frame.faces.begin(), frame.faces.end(),
                         [](const Face& a, const Face& b) { return a.w * a.h < b.w * b.h; });
    if (largest == frame.faces.end()) {
      if (line.size() > 1) cv::polylines(chart, line, false, kFace, 1, cv::LINE_AA);
      line.clear();
      continue;
    }
    line.emplace_back(xOf(frame.t), yOf(largest->mouth));
  }
  if (line.size() > 1) cv::polylines(chart, line, false, kFace, 1, cv::LINE_AA);
  label(chart, chartCaption(report, scaleTop), {6, 14}, kLabel);
}

// The picture's NV12 planes as a BGR image, cropped to even dimensions; false
// when the picture has no memory behind it.
bool toBgr(const Picture& picture, cv::Mat& bgr) {
  const PlaneView& luma = picture.lumaView();
  const PlaneView& chroma = picture.chromaView();
  const int width = static_cast<int>(luma.width & ~std::int64_t{1});
  const int height = static_cast<int>(luma.height & ~std::int64_t{1});
  if (luma.base == nullptr || chroma.base == nullptr || width <= 0 || height <= 0) return false;
  cv::cvtColorTwoPlane(
      cv::Mat(height, width, CV_8UC1, const_cast<std::uint8_t*>(luma.base), luma.bytesPerRow),
      cv::Mat(height / 2, width / 2, CV_8UC2, const_cast<std::uint8_t*>(chroma.base),
              chroma.bytesPerRow),
      bgr, cv::COLOR_YUV2BGR_NV12);
  return true;
}

}  // namespace

cv::Mat drawContactSheet(const Report& report, FrameSource& source, double start,
                         double pixelAspect, const SheetLayout& layout) {
  const int count = static_cast<int>(report.frames.size());
  const int columns = std::max(1, std::min(layout.columns, std::max(count, 1)));
  // Thumbnails at the display aspect: an anamorphic picture is shown wide.
  const double shownWidth =
      report.width * (pixelAspect > 0.1 && pixelAspect < 10 ? pixelAspect : 1);
  const double aspect = shownWidth > 0 && report.height > 0
                            ? static_cast<double>(report.height) / shownWidth
                            : 9.0 / 16;
  const int cellWidth = layout.thumbnailWidth;
  const int cellHeight = std::clamp(static_cast<int>(cellWidth * aspect), 16, 4 * cellWidth);
  const int rows = (count + columns - 1) / columns;
  // Wide enough for the chart's caption, however few the frames.
  int baseline = 0;
  const int captionWidth =
      cv::getTextSize(chartCaption(report, 2.0), kFont, 0.4, 1, &baseline).width + 12;
  cv::Mat sheet(rows * cellHeight + layout.chartHeight, std::max(columns * cellWidth, captionWidth),
                CV_8UC3, kBackground);

  cv::Mat bgr;
  int next = 0;
  while (next < count) {
    std::optional<DecodedFrame> decoded = source.nextFrame();
    if (!decoded) break;
    const double t = roundThousandths(decoded->presentationTime - start);
    while (next < count && report.frames[next].t < t - 0.0005) ++next;  // not delivered
    if (next >= count || std::fabs(report.frames[next].t - t) > 0.0005) continue;
    cv::Mat cell = sheet(cv::Rect((next % columns) * cellWidth, (next / columns) * cellHeight,
                                  cellWidth, cellHeight));
    if (toBgr(decoded->picture, bgr)) cv::resize(bgr, cell, cell.size(), 0, 0, cv::INTER_AREA);
    drawFrame(cell, report, report.frames[next]);
    ++next;
  }
  // Frames the source did not deliver keep the background, with their marks.
  for (int i = next; i < count; ++i) {
    cv::Mat cell = sheet(
        cv::Rect((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight));
    drawFrame(cell, report, report.frames[i]);
  }
  cv::Mat chart = sheet(cv::Rect(0, rows * cellHeight, sheet.cols, layout.chartHeight));
  drawChart(chart, report);
  return sheet;
}

int runSheet(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) {
    return commandFailure(
        "usage: trimbay-vision-sheet <video> <report.json> <out.png> [--start s]");
  }
  const std::optional<double> start = argument("--start", args);
  const std::optional<Report> report = readReportFile(args[1]);
  if (!report) return commandFailure("not a report: " + args[1]);

  VideoSource source;
  if (Expected<void> opened = source.open(absolutePath(args[0])); !opened) {
    return commandFailure(opened.failure().message);
  }
  const double from = start.value_or(0);
  if (Expected<void> started = source.beginDecoding(from, from + report->duration, 640); !started) {
    return commandFailure(started.failure().message);
  }
  cv::Mat sheet;
  try {
    sheet = drawContactSheet(*report, source, from, source.pixelAspect());
  } catch (const cv::Exception& error) {
    return commandFailure("cannot draw the sheet: " + std::string(error.what()));
  }
  try {
    if (!cv::imwrite(args[2], sheet)) return commandFailure("cannot write " + args[2]);
  } catch (const cv::Exception&) {
    return commandFailure("cannot write " + args[2]);
  }
  return 0;
}

}  // namespace trimbay
