#include "engine/line_memory.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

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

std::vector<TextObservation> reading(const std::string& text) {
  return {TextObservation{{0.2, 0.1, 0.6, 0.05}, {{text, 0.9f}}}};
}

const cv::Rect2d kCaption(108, 300, 300, 26);

TEST(LineMemory, RecallsAnUnchangedLineDespiteNoiseAndJitter) {
  LineMemory memory;
  const cv::Mat first = captionPicture("Next review on 14 March");
  EXPECT_FALSE(memory.recall(first, kCaption));
  memory.remember(first, kCaption, reading("Next review on 14 March"), {});
  memory.endReading(first, {});

  // Encoding noise of a few grey levels, and the box a pixel off.
  cv::Mat noisy = first.clone();
  cv::Mat noise(first.size(), CV_16SC1);
  cv::randn(noise, 0, 3);
  noisy.convertTo(noisy, CV_16SC1);
  noisy += noise;
  noisy.convertTo(noisy, CV_8UC1);
  const auto recalled = memory.recall(noisy, kCaption + cv::Point2d(1, -1));
  ASSERT_TRUE(recalled);
  EXPECT_EQ("Next review on 14 March", (*recalled)[0].candidates[0].string);
  memory.endReading(noisy, {});
  // A recalled line stays remembered for the next reading.
  EXPECT_TRUE(memory.recall(first, kCaption));
}

TEST(LineMemory, ReadsAgainWhatChanged) {
  LineMemory memory;
  const cv::Mat first = captionPicture("Next review on 14 March");
  memory.remember(first, kCaption, reading("Next review on 14 March"), {});
  memory.endReading(first, {});
  // One digit, in the same place.
  EXPECT_FALSE(memory.recall(captionPicture("Next review on 15 March"), kCaption));
  // The same line, moved by more than a fifth of its height.
  EXPECT_FALSE(memory.recall(first, kCaption + cv::Point2d(0, 8)));
  // A picture of another size.
  cv::Mat larger;
  cv::resize(first, larger, cv::Size(1280, 720));
  EXPECT_FALSE(memory.recall(larger, kCaption));
  // Lines of the reading before last are not remembered.
  memory.endReading(first, {});
  EXPECT_FALSE(memory.recall(first, kCaption));
}

TEST(LineMemory, KeepsTheSecondReadingOfTheSameLineInPlace) {
  LineMemory memory;
  const cv::Mat first = captionPicture("Zurich Strasse");
  memory.remember(first, kCaption, reading("Zürich Straße"),
                  {{kCaption, "Zurich StraBe", "Zürich Straße"}});
  memory.endReading(first, {});
  // Read again a pixel away, its spaces and a letter read otherwise.
  EXPECT_EQ("Zürich Straße", memory.secondReading(kCaption + cv::Point2d(1, 1), "ZurichStraBe"));
  EXPECT_EQ("Zürich Straße", memory.secondReading(kCaption, "Zurich Strabe"));
  // Another line in the same place, or the same line elsewhere.
  EXPECT_FALSE(memory.secondReading(kCaption, "Zurich Hauptbahnhof"));
  EXPECT_FALSE(memory.secondReading(kCaption, "Zurich"));
  EXPECT_FALSE(memory.secondReading(kCaption + cv::Point2d(0, 30), "Zurich StraBe"));
}

TEST(LineMemory, AnUnchangedPictureKeepsItsWholeReading) {
  LineMemory memory;
  const cv::Mat page = captionPicture("Next review on 14 March");
  EXPECT_FALSE(memory.unchangedReading(page));
  memory.endReading(page, reading("Next review on 14 March"));
  cv::Mat noisy = page.clone();
  noisy(cv::Rect(0, 0, 640, 100)) += cv::Scalar(3);
  const auto same = memory.unchangedReading(noisy);
  ASSERT_TRUE(same);
  EXPECT_EQ("Next review on 14 March", (*same)[0].candidates[0].string);
  // One digit anywhere, and the whole picture is looked at again.
  EXPECT_FALSE(memory.unchangedReading(captionPicture("Next review on 15 March")));
}

TEST(LineMemory, ForgetsAfterAFailedReading) {
  LineMemory memory;
  const cv::Mat first = captionPicture("Next review on 14 March");
  memory.remember(first, kCaption, reading("Next review on 14 March"), {});
  memory.endReading(first, {});
  memory.forget();
  EXPECT_FALSE(memory.recall(first, kCaption));
}

}  // namespace
}  // namespace trimbay
