#include "engine/text/line_memory.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/grain.h"

namespace trimbay {
namespace {

// A grey 640x360 picture with a white caption on a dark band.
cv::Mat captionPicture(const std::string& caption) {
  cv::Mat grey(360, 640, CV_8UC1, cv::Scalar(90));
  cv::rectangle(grey, cv::Rect(100, 290, 440, 40), cv::Scalar(20), cv::FILLED);
  cv::putText(grey, caption, cv::Point(110, 320), cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(240),
              2);
  return grey;
}

// The same caption outlined in black, straight over a picture: `background`
// gives the grey level at (x, y).
cv::Mat outlinedCaption(const std::string& caption,
                        const std::function<int(int, int)>& background) {
  cv::Mat grey(360, 640, CV_8UC1);
  for (int y = 0; y < grey.rows; ++y) {
    for (int x = 0; x < grey.cols; ++x) {
      grey.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(background(x, y));
    }
  }
  cv::putText(grey, caption, cv::Point(110, 320), cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(16), 6);
  cv::putText(grey, caption, cv::Point(110, 320), cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(235),
              2);
  return grey;
}

std::vector<TextObservation> reading(const std::string& text) {
  return {TextObservation{{0.2, 0.1, 0.6, 0.05}, {{text, 0.9f}}}};
}

const cv::Rect2d kCaption(108, 300, 300, 26);

// A memory that has read `text` in kCaption of `picture`.
LineMemory remembering(const cv::Mat& picture, const std::string& text,
                       std::vector<LineMemory::Part> parts = {}) {
  LineMemory memory;
  LineMemory::Reading first(picture.clone());
  first.add(kCaption, reading(text), std::move(parts));
  memory.commit(std::move(first));
  return memory;
}

TEST(LineMemory, RecallsAnUnchangedLineDespiteNoiseJitterAndWhatMovesBehindIt) {
  const std::string text = "Next review on 14 March";
  struct Case {
    const char* name;
    cv::Mat first;
    cv::Mat now;
    cv::Point2d shift;
  };
  auto stripes = [](int offset) {
    return [offset](int x, int y) { return ((x + offset) / 12 + y / 12) % 2 ? 200 : 60; };
  };
  const Case cases[] = {
      {"encoding noise, the box a pixel off",
       captionPicture(text),
       test::grainy(captionPicture(text), 3, 1),
       {1, -1}},
      {"film grain",
       test::grainy(captionPicture(text), 12, 2),
       test::grainy(captionPicture(text), 12, 3),
       {0, 0}},
      {"an outlined caption over a picture that moves",
       outlinedCaption(text, stripes(0)),
       outlinedCaption(text, stripes(17)),
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineMemory memory = remembering(c.first, text);
    const LineMemory::Line* line = memory.unchangedLine(c.now, kCaption + c.shift);
    ASSERT_TRUE(line);
    EXPECT_EQ(text, line->observations[0].candidates[0].string);
  }
}

TEST(LineMemory, ReadsAgainWhatChanged) {
  const std::string text = "Next review on 14 March";
  const cv::Mat first = captionPicture(text);
  LineMemory memory = remembering(first, text);
  auto stripes = [](int offset) {
    return [offset](int x, int y) { return ((x + offset) / 12 + y / 12) % 2 ? 200 : 60; };
  };
  // One digit, in the same place, plain or under grain.
  EXPECT_FALSE(memory.unchangedLine(captionPicture("Next review on 15 March"), kCaption));
  EXPECT_FALSE(memory.unchangedLine(test::grainy(captionPicture("Next review on 15 March"), 12, 4),
                                    kCaption));
  // One digit of an outlined caption over a picture that moves.
  LineMemory outlined = remembering(outlinedCaption(text, stripes(0)), text);
  EXPECT_FALSE(
      outlined.unchangedLine(outlinedCaption("Next review on 15 March", stripes(9)), kCaption));
  // The same line, moved by more than a fifth of its height.
  EXPECT_FALSE(memory.unchangedLine(first, kCaption + cv::Point2d(0, 8)));
  // A picture of another size.
  cv::Mat larger;
  cv::resize(first, larger, cv::Size(1280, 720));
  EXPECT_FALSE(memory.unchangedLine(larger, kCaption));
}

TEST(LineMemory, KeepsALineForAFewReadingsThenReadsItAgain) {
  const std::string text = "Next review on 14 March";
  const cv::Mat picture = captionPicture(text);
  LineMemory memory = remembering(picture, text);
  int kept = 0;
  while (const LineMemory::Line* line = memory.unchangedLine(picture, kCaption)) {
    LineMemory::Reading next(picture.clone());
    next.keep(*line);
    memory.commit(std::move(next));
    ++kept;
    ASSERT_LT(kept, 100);
  }
  EXPECT_EQ(LineMemory::kGuardReadings - 1, kept);
  // Lines of the reading before last are not remembered.
  memory.commit(LineMemory::Reading(picture.clone()));
  EXPECT_FALSE(memory.unchangedPicture(picture)->size());
}

TEST(LineMemory, KeepsTheSecondReadingOfTheSameLineInPlace) {
  const cv::Mat first = captionPicture("Zurich Strasse");
  LineMemory memory =
      remembering(first, "Zürich Straße", {{kCaption, "Zurich StraBe", "Zürich Straße"}});
  // Read again a pixel away, its spaces and a letter read otherwise.
  EXPECT_EQ("Zürich Straße", memory.secondReading(kCaption + cv::Point2d(1, 1), "ZurichStraBe"));
  EXPECT_EQ("Zürich Straße", memory.secondReading(kCaption, "Zurich Strabe"));
  // Another line in the same place, or the same line elsewhere.
  EXPECT_FALSE(memory.secondReading(kCaption, "Zurich Hauptbahnhof"));
  EXPECT_FALSE(memory.secondReading(kCaption, "Zurich"));
  EXPECT_FALSE(memory.secondReading(kCaption + cv::Point2d(0, 30), "Zurich StraBe"));
}

TEST(LineMemory, AnUnchangedPictureKeepsItsWholeReading) {
  const cv::Mat page = captionPicture("Next review on 14 March");
  LineMemory memory;
  EXPECT_FALSE(memory.unchangedPicture(page));
  memory = remembering(page, "Next review on 14 March");
  cv::Mat noisy = page.clone();
  noisy(cv::Rect(0, 0, 640, 100)) += cv::Scalar(3);
  const auto same = memory.unchangedPicture(noisy);
  ASSERT_TRUE(same);
  EXPECT_EQ("Next review on 14 March", (*same)[0].candidates[0].string);
  // One digit anywhere, and the whole picture is looked at again.
  EXPECT_FALSE(memory.unchangedPicture(captionPicture("Next review on 15 March")));
}

TEST(LineMemory, ForgetsWhenToldTo) {
  const cv::Mat first = captionPicture("Next review on 14 March");
  LineMemory memory = remembering(first, "Next review on 14 March");
  memory.forget();
  EXPECT_FALSE(memory.unchangedLine(first, kCaption));
  EXPECT_FALSE(memory.unchangedPicture(first));
}

}  // namespace
}  // namespace trimbay
