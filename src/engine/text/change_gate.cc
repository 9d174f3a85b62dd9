/*
 * Finds which parts of a picture changed since they were last searched, and limits the search for
 * text lines to them. A reading's reduced picture goes through ChangeGate::changed to give a mask,
 * changedRegions turns the mask into pixel regions, and searchRegions looks there and keeps the
 * earlier lines elsewhere. knownLines then tells whether the outcome holds only lines seen before.
 * The gate's state moves on only through searched, which has to be given the regions really looked
 * at, or changes elsewhere would be lost.
 */
#include "engine/text/change_gate.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "base/box_overlap.h"
#include "engine/runtime/pixel_boxes.h"

namespace trimbay {

namespace {

// Merges the regions that overlap or meet, until none does.
void mergeOverlapping(std::vector<cv::Rect>& regions) {
  // Starts over after each merge, because the larger region may now reach one already passed. Each
  // merge removes a region, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < regions.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < regions.size(); ++j) {
        // One row more above and below makes regions that meet vertically count as overlapping:
        // rows 0 to 8 and 8 to 16 merge if they share a column. Regions that only meet side by
        // side stay apart.
        const cv::Rect reach(regions[i].x, regions[i].y - 1, regions[i].width,
                             regions[i].height + 2);
        if ((reach & regions[j]).area() > 0) {
          regions[i] |= regions[j];
          regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
}

bool touchesAny(const cv::Rect& box, const std::vector<cv::Rect>& regions) {
  return std::any_of(regions.begin(), regions.end(),
                     [&](const cv::Rect& region) { return (box & region).area() > 0; });
}

}  // namespace

ReducedPicture reducedPicture(const cv::Mat& grey) {
  cv::Mat levels;
  // The pixel size is kept because the block count does not determine it: widths of 640 and 641
  // both give 80 blocks.
  ReducedPicture reduced{cv::Mat(), grey.size()};
  grey.convertTo(levels, CV_32F);
  cv::resize(levels, reduced.blocks,
             cv::Size(std::max(1, grey.cols / ChangeGate::kBlock),
                      std::max(1, grey.rows / ChangeGate::kBlock)),
             0, 0, cv::INTER_AREA);
  return reduced;
}

cv::Mat ChangeGate::changed(const ReducedPicture& now) const {
  if (reduced_.blocks.empty() || now.size != reduced_.size) return cv::Mat();
  cv::Mat difference, mask;
  cv::absdiff(now.blocks, reduced_.blocks, difference);
  // Strictly above the threshold: a difference of exactly 12 counts as unchanged.
  cv::threshold(difference, mask, kBlockChange, 255, cv::THRESH_BINARY);
  mask.convertTo(mask, CV_8U);
  return mask;
}

void ChangeGate::searched(const ReducedPicture& now, const std::vector<cv::Rect>& searched) {
  if (reduced_.blocks.empty() || now.size != reduced_.size) {
    // Cloned because cv::Mat copies share their pixels, and later calls write into these blocks.
    reduced_ = {now.blocks.clone(), now.size};
    return;
  }
  const cv::Rect all(0, 0, now.blocks.cols, now.blocks.rows);
  for (const cv::Rect& region : searched) {
    // The blocks wholly inside the region.
    const cv::Point topLeft((region.x + kBlock - 1) / kBlock, (region.y + kBlock - 1) / kBlock);
    // Rounds inward, against topLeft's rounding up: a region from pixel 5 to 30 gives blocks 1 and
    // 2, pixels 8 to 24. Blocks 0 and 3, searched in part, keep their older levels, so a change in
    // their unsearched pixels still shows next time.
    const cv::Point bottomRight(region.br().x / kBlock, region.br().y / kBlock);
    const cv::Rect blocks = cv::Rect(topLeft, bottomRight) & all;
    // Blocks not searched keep their old level, so slow changes add up: a fade of 5 levels a
    // reading passes the threshold of 12 at the third.
    if (blocks.area() > 0) now.blocks(blocks).copyTo(reduced_.blocks(blocks));
  }
}

std::vector<cv::Rect> changedRegions(const cv::Mat& changedBlocks, const cv::Size& size, int margin,
                                     const std::vector<DetectedLine>& before) {
  std::vector<cv::Rect> regions;
  if (changedBlocks.empty() || cv::countNonZero(changedBlocks) == 0) return regions;
  std::vector<cv::Rect> lines;
  for (const DetectedLine& line : before) lines.push_back(pixelsCovering(line.box, size));
  const cv::Rect picture(cv::Point(0, 0), size);

  // The changed blocks in groups (blocks a block apart are one group), each
  // grown to hold whole every line it touches.
  cv::Mat grouped, labels;
  // Each changed block spreads by one on every side, and touching areas join: columns 2 and 5
  // become 1 to 3 and 4 to 6, one group, while 2 and 6 leave column 4 between them.
  cv::dilate(changedBlocks, grouped, cv::Mat::ones(3, 3, CV_8U));
  const int groups = cv::connectedComponents(grouped, labels, 8, CV_32S);
  const int k = ChangeGate::kBlock;
  std::vector<cv::Rect> cores;
  // Label 0 is the background.
  for (int group = 1; group < groups; ++group) {
    // The group's own changed blocks, without the block around them.
    const cv::Mat own = (labels == group) & changedBlocks;
    const cv::Rect blocks = cv::boundingRect(own);
    cores.push_back(cv::Rect(blocks.x * k, blocks.y * k, blocks.width * k, blocks.height * k) &
                    picture);
  }
  auto holdLines = [&](std::vector<cv::Rect>& boxes) {
    for (bool grown = true; grown;) {
      grown = false;
      for (const cv::Rect& line : lines) {
        for (cv::Rect& box : boxes) {
          // The second test lets the loop end: a box that already holds the line does not count as
          // grown. Growth may bring another line into touch, hence the repeated passes.
          if ((box & line).area() > 0 && (box | line) != box) {
            box |= line;
            grown = true;
          }
        }
      }
      mergeOverlapping(boxes);
    }
  };
  holdLines(cores);

  // The margin around each, short of the lines it does not hold.
  for (const cv::Rect& core : cores) {
    cv::Rect region(core.x - margin, core.y - margin, core.width + 2 * margin,
                    core.height + 2 * margin);
    region &= picture;
    for (const cv::Rect& line : lines) {
      // Lines the core touches are already held whole, and must not trim it.
      if ((line & region).area() == 0 || (line & core).area() > 0) continue;
      // The line lies wholly to one side of the core, so the region gives up only margin. With the
      // region's top at 64 and a line ending at 70, the top moves to 70 and the height loses 6;
      // the height goes first, as it needs the old top.
      if (line.br().y <= core.y) {
        region.height -= line.br().y - region.y;
        region.y = line.br().y;
      } else if (line.y >= core.br().y) {
        region.height = line.y - region.y;
      } else if (line.br().x <= core.x) {
        region.width -= line.br().x - region.x;
        region.x = line.br().x;
      } else {
        region.width = line.x - region.x;
      }
    }
    regions.push_back(region);
  }
  // Regions merged may reach lines in part: those are held whole.
  mergeOverlapping(regions);
  holdLines(regions);
  return regions;
}

Expected<RegionSearch> searchRegions(
    std::vector<cv::Rect> regions, const cv::Size& size, int sideReach,
    const std::vector<DetectedLine>& before,
    const std::function<Expected<std::vector<DetectedLine>>(const cv::Rect&)>& find) {
  RegionSearch search;
  std::vector<DetectedLine> found;
  for (cv::Rect& region : regions) {
    Expected<std::vector<DetectedLine>> lines = find(region);
    if (!lines) return lines.failure();
    // A line against a side that is not the picture's may go on beyond it:
    // its rows are looked at again across the whole width.
    const bool cut = std::any_of(lines->begin(), lines->end(), [&](const DetectedLine& line) {
      // With the region's left side at 200 and a reach of 4, a line starting at 203 counts as cut.
      return (region.x > 0 && line.box.x <= region.x + sideReach) ||
             (region.br().x < size.width &&
              line.box.x + line.box.width >= region.br().x - sideReach);
    });
    if (cut) {
      cv::Rect wide(0, region.y, size.width, region.height);
      for (const DetectedLine& line : before) {
        const cv::Rect bounds = pixelsCovering(line.box, size);
        if ((wide & bounds).area() > 0) wide |= bounds;
      }
      // `region` refers into `regions`, so the widened area is what the test of kept lines below
      // sees and what the caller gets back.
      region = wide;
      // Replaces the first search's lines, which would otherwise be there twice.
      lines = find(region);
      if (!lines) return lines.failure();
    }
    found.insert(found.end(), lines->begin(), lines->end());
  }
  // Runs after all searches, since widening may have taken in more old lines. An old line that
  // touches a region survives only by being found again.
  for (const DetectedLine& line : before) {
    if (!touchesAny(pixelsCovering(line.box, size), regions)) search.kept.push_back(line);
  }
  search.found = std::move(found);
  search.regions = std::move(regions);
  return search;
}

std::optional<std::vector<DetectedLine>> knownLines(const RegionSearch& search,
                                                    const std::vector<DetectedLine>& before) {
  auto extent = [](const cv::Rect2d& box) {
    return BoxExtent{box.x, box.y, box.width, box.height};
  };
  std::vector<DetectedLine> lines = search.kept;
  for (const DetectedLine& line : search.found) {
    const DetectedLine* same = nullptr;
    for (const DetectedLine& old : before) {
      // Two boxes of 100 × 20 shifted sideways by 30 share 70 of 130 columns, an IoU of 0.54, and
      // are the same line; shifted by 34 they reach 0.49 and are not. The last old line that
      // matches wins.
      if (intersectionOverUnion(extent(old.box), extent(line.box)) >= kSameLine) same = &old;
    }
    if (!same) return std::nullopt;
    // Two pieces of one line found where it was: kept once.
    const bool twice = std::any_of(lines.begin(), lines.end(),
                                   [&](const DetectedLine& kept) { return kept.box == same->box; });
    if (!twice) lines.push_back(*same);
  }
  sortInReadingOrder(lines);
  return lines;
}

}  // namespace trimbay
