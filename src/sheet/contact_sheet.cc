#include "sheet/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "answers/face_track_list.h"
#include "answers/speaker_crop.h"
#include "answers/tracked_faces.h"
#include "engine/runtime/rgb_picture.h"
#include "report/round_thousandths.h"
#include "sheet/label_text.h"
#include "sheet/track_colours.h"

namespace trimbay {

namespace {

const cv::Scalar kBackground(40, 40, 40);
// One colour per face track, as the review page draws them (BGR).
cv::Scalar trackScalar(int track) {
  const Rgb colour = trackColour(track);
  return cv::Scalar(colour.blue, colour.green, colour.red);
}
const cv::Scalar kBand(0, 220, 255);
const cv::Scalar kText(255, 200, 0);
const cv::Scalar kCut(60, 60, 255);
const cv::Scalar kLabel(235, 235, 235);
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;

bool atCut(const Report& report, double t) {
  return std::any_of(report.cuts.begin(), report.cuts.end(),
                     [t](double cut) { return std::fabs(cut - t) < kSameReportTime; });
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

// One thumbnail with everything the report says about its frame; the faces'
// tracks are `tracks`, `speaking` says which faces speak there, and `crop` is
// the crop on the speaker, if any.
void drawFrame(cv::Mat& cell, const Report& report, const Frame& frame,
               const std::vector<int>& tracks, const std::vector<bool>& speaking,
               const CropSpan* crop) {
  const double w = cell.cols, h = cell.rows;
  std::vector<cv::Rect> labels;
  if (crop) {
    const cv::Rect box(
        cv::Point(static_cast<int>(crop->x * w) - 4, static_cast<int>(crop->y * h) - 4),
        cv::Point(static_cast<int>((crop->x + crop->w) * w) + 4,
                  static_cast<int>((crop->y + crop->h) * h) + 4));
    cv::rectangle(cell, box, kLabel, 1);
    label(cell, "crop", box.br() + cv::Point(-34, 12), kLabel, 0.35);
  }
  for (std::size_t j = 0; j < frame.faces.size(); ++j) {
    const Face& face = frame.faces[j];
    const cv::Scalar colour = trackScalar(j < tracks.size() ? tracks[j] : 0);
    const cv::Rect box(cv::Point(static_cast<int>(face.x * w), static_cast<int>(face.y * h)),
                       cv::Point(static_cast<int>((face.x + face.w) * w),
                                 static_cast<int>((face.y + face.h) * h)));
    const bool speaks = j < speaking.size() && speaking[j];
    cv::rectangle(cell, box, colour, speaks ? 4 : 2);
    const std::string text =
        fixed(face.conf, 2) + " m" + fixed(face.mouth, 2) + (speaks ? " speaks" : "");
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kFont, 0.4, 1, &baseline);
    label(cell, text, labelPlace(cell.size(), size, box, labels), colour);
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

// The time a page covers, in seconds of the report.
struct Span {
  double from = 0;
  double to = 1;
};

std::string chartCaption(const Span& span, double scaleTop) {
  return "mouth of each face track (0 to " + fixed(scaleTop, 1) + ") from " + fixed(span.from, 1) +
         " to " + fixed(span.to, 1) + " s; where it speaks, a bar under it; cuts in red";
}

// The mouth value of each face track over the page's time, in the track's
// colour, broken where the track is away; the cuts as lines.
void drawChart(cv::Mat& chart, const Report& report, const TrackedFaces& tracks,
               const FaceTrackList& spoken, const Span& span) {
  chart.setTo(cv::Scalar(25, 25, 25));
  const double length = std::max(span.to - span.from, 0.001);
  const int top = 20, bottom = chart.rows - 20;
  const auto shown = [&](double t) {
    return t >= span.from - kSameReportTime && t <= span.to + kSameReportTime;
  };
  // Scaled to the values shown (real mouths lie between 0.05 and 0.4), in
  // steps of 0.1, up to the largest value a mouth can have.
  double largestMouth = 0;
  for (const Frame& frame : report.frames) {
    if (!shown(frame.t)) continue;
    for (const Face& face : frame.faces) largestMouth = std::max(largestMouth, face.mouth);
  }
  const double scaleTop = std::clamp(std::ceil(largestMouth * 1.1 * 10) / 10, 0.1, 2.0);
  auto xOf = [&](double t) {
    return static_cast<int>(std::clamp((t - span.from) / length, 0.0, 1.0) * (chart.cols - 1));
  };
  auto yOf = [&](double mouth) {
    return bottom - static_cast<int>(std::clamp(mouth, 0.0, scaleTop) / scaleTop * (bottom - top));
  };
  for (double cut : report.cuts) {
    if (shown(cut)) cv::line(chart, {xOf(cut), top}, {xOf(cut), bottom}, kCut, 1);
  }
  // Each track's line joins its points over the frames it is away (a track
  // ends at a longer gap); a lone point is drawn as a dot.
  std::vector<std::vector<cv::Point>> points(tracks.count);
  for (std::size_t i = 0; i < report.frames.size(); ++i) {
    const Frame& frame = report.frames[i];
    if (!shown(frame.t)) continue;
    for (std::size_t j = 0; j < frame.faces.size(); ++j) {
      points[static_cast<std::size_t>(tracks.trackOf[i][j])].emplace_back(
          xOf(frame.t), yOf(frame.faces[j].mouth));
    }
  }
  for (std::size_t k = 0; k < tracks.count; ++k) {
    const cv::Scalar colour = trackScalar(static_cast<int>(k));
    if (points[k].size() > 1) cv::polylines(chart, points[k], false, colour, 2, cv::LINE_AA);
    if (points[k].size() == 1) cv::circle(chart, points[k][0], 2, colour, cv::FILLED);
  }
  // Where each track speaks: a bar in its colour along the chart's foot.
  for (std::size_t k = 0; k < spoken.tracks.size(); ++k) {
    const int y = bottom + 6 + 4 * static_cast<int>(k % 3);
    for (const SpeakingSpan& s : spoken.tracks[k].speaking) {
      if (s.end < span.from || s.start > span.to) continue;
      cv::line(chart, {xOf(s.start), y}, {std::max(xOf(s.start) + 1, xOf(s.end)), y},
               trackScalar(static_cast<int>(k)), 3);
    }
  }
  label(chart, chartCaption(span, scaleTop), {6, 14}, kLabel);
}

}  // namespace

std::vector<cv::Mat> drawContactSheets(const Report& report, FrameSource& source, double start,
                                       double pixelAspect, const SheetLayout& layout) {
  const int count = static_cast<int>(report.frames.size());
  // Tiles at the display aspect (an anamorphic picture is shown wide), their
  // longer side the layout's.
  const double shownWidth =
      report.width * (pixelAspect > 0.1 && pixelAspect < 10 ? pixelAspect : 1);
  const double aspect = shownWidth > 0 && report.height > 0
                            ? static_cast<double>(report.height) / shownWidth
                            : 9.0 / 16;
  const int side = layout.longestSide;
  const int cellWidth = aspect <= 1 ? side : std::max(16, static_cast<int>(side / aspect));
  const int cellHeight = aspect <= 1 ? std::max(16, static_cast<int>(side * aspect)) : side;
  const int gap = layout.gap;
  const int fitColumns = std::max(1, (layout.screenWidth - gap) / (cellWidth + gap));
  const int columns = std::max(1, std::min(fitColumns, count));
  const int pageRows =
      std::max(1, (layout.screenHeight - layout.chartHeight - gap) / (cellHeight + gap));
  const int perPage = columns * pageRows;
  const int pageCount = std::max(1, (count + perPage - 1) / perPage);
  // Which faces speak: by frame, by face, as their tracks' spans say.
  const FaceTrackList spoken = faceTracksOf(report, 0);
  const TrackedFaces& tracks = spoken.tracked;
  std::vector<std::vector<bool>> speaking;
  {
    std::vector<std::size_t> seen(spoken.tracks.size(), 0);
    for (std::size_t i = 0; i < report.frames.size(); ++i) {
      std::vector<bool>& row = speaking.emplace_back();
      for (int k : tracks.trackOf[i]) {
        const auto track = static_cast<std::size_t>(k);
        row.push_back(spoken.tracks[track].faces[seen[track]++].speaking);
      }
    }
  }

  // The crop on the speaker over each frame, if any.
  const std::vector<CropSpan> crops = speakerCrops(spoken);
  const auto cropOf = [&](int i) {
    return cropAt(crops, report.frames[static_cast<std::size_t>(i)].t);
  };

  // A page's chart runs from its first frame (the range's start on the
  // first page) to the next page's first frame (the range's end on the last).
  const auto spanOf = [&](int page) {
    Span span;
    span.from = page == 0 ? 0 : report.frames[page * perPage].t;
    span.to = page + 1 < pageCount ? report.frames[(page + 1) * perPage].t
                                   : std::max(report.duration > 0 ? report.duration : 1.0,
                                              count > 0 ? report.frames.back().t : 0.0);
    return span;
  };

  std::vector<cv::Mat> pages;
  for (int page = 0; page < pageCount; ++page) {
    const int shown = std::min(perPage, count - page * perPage);
    const int rows = std::max(1, (shown + columns - 1) / columns);
    const Span span = spanOf(page);
    // Wide enough for the chart's caption, however few the frames.
    int baseline = 0;
    const int captionWidth =
        cv::getTextSize(chartCaption(span, 2.0), kFont, 0.4, 1, &baseline).width + 12;
    pages.emplace_back(gap + rows * (cellHeight + gap) + layout.chartHeight,
                       std::max(gap + columns * (cellWidth + gap), captionWidth), CV_8UC3,
                       kBackground);
  }
  const auto cellOf = [&](int i) {
    const int onPage = i % perPage;
    return pages[static_cast<std::size_t>(i / perPage)](
        cv::Rect(gap + (onPage % columns) * (cellWidth + gap),
                 gap + (onPage / columns) * (cellHeight + gap), cellWidth, cellHeight));
  };

  int next = 0;
  while (next < count) {
    std::optional<DecodedFrame> decoded = source.nextFrame();
    if (!decoded) break;
    const double t = roundThousandths(decoded->presentationTime - start);
    while (next < count && report.frames[next].t < t - kSameReportTime) {
      // Not delivered: the background, with its marks.
      cv::Mat cell = cellOf(next);
      drawFrame(cell, report, report.frames[next], tracks.trackOf[next], speaking[next],
                cropOf(next));
      ++next;
    }
    if (next >= count || std::fabs(report.frames[next].t - t) > kSameReportTime) continue;
    cv::Mat cell = cellOf(next);
    if (const Expected<cv::Mat> bgr = colourPicture(decoded->picture, ColourOrder::bgr)) {
      cv::resize(*bgr, cell, cell.size(), 0, 0, cv::INTER_AREA);
    }
    drawFrame(cell, report, report.frames[next], tracks.trackOf[next], speaking[next],
              cropOf(next));
    ++next;
  }
  for (int i = next; i < count; ++i) {
    cv::Mat cell = cellOf(i);
    drawFrame(cell, report, report.frames[i], tracks.trackOf[i], speaking[i], cropOf(i));
  }
  for (int page = 0; page < pageCount; ++page) {
    cv::Mat& sheet = pages[static_cast<std::size_t>(page)];
    cv::Mat chart =
        sheet(cv::Rect(0, sheet.rows - layout.chartHeight, sheet.cols, layout.chartHeight));
    drawChart(chart, report, tracks, spoken, spanOf(page));
  }
  return pages;
}

std::string pagePath(const std::string& path, std::size_t page) {
  if (page == 0) return path;
  const std::filesystem::path whole(path);
  std::filesystem::path named = whole;
  named.replace_filename(whole.stem().string() + "-" + std::to_string(page + 1) +
                         whole.extension().string());
  return named.string();
}

}  // namespace trimbay
