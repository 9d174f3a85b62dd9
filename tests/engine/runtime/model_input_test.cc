/*
 * Runs small RGB pictures through InputWriter into float buffers the test owns, checking layout,
 * channel order and scaling by index, then bit equality with OpenCV on random samples. Each buffer
 * is sized for the tensor passed to write, which may be wider than the picture.
 */
#include "engine/runtime/model_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace trimbay {
namespace {

// A 3 × 2 picture whose samples all differ.
cv::Mat picture() {
  cv::Mat rgb(2, 3, CV_8UC3);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Samples run from 10 to 255, so no cast to uchar wraps.
      rgb.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<uchar>(10 + 40 * x + 7 * y),
                    static_cast<uchar>(130 + 3 * x + 50 * y), static_cast<uchar>(255 - 60 * x - y));
    }
  }
  return rgb;
}

TEST(ModelInput, EachLayoutAndChannelOrderPutsEverySampleInItsPlace) {
  const cv::Mat rgb = picture();
  // Channels last, R, G, B, [0, 1].
  std::vector<float> last(3 * 2 * 3, -9);
  InputWriter(kFaceMeshInput).write(rgb, last.data(), 3, 2);
  EXPECT_FLOAT_EQ(rgb.at<cv::Vec3b>(1, 2)[0] / 255.0f, last[(1 * 3 + 2) * 3 + 0]);
  EXPECT_FLOAT_EQ(rgb.at<cv::Vec3b>(1, 2)[2] / 255.0f, last[(1 * 3 + 2) * 3 + 2]);

  // Channels first, B, G, R, in a wider tensor: the rest is left alone.
  std::vector<float> first(3 * 2 * 5, -9);
  InputWriter(kTextRecognizerInput).write(rgb, first.data(), 5, 2);
  // A plane is 5 × 2 floats, so red of row 1, column 2 lies at 2 * 10 + 5 + 2 = 27.
  const std::size_t plane = 10;
  EXPECT_FLOAT_EQ(rgb.at<cv::Vec3b>(0, 1)[2] / 127.5f - 1, first[0 * plane + 0 * 5 + 1]);
  EXPECT_FLOAT_EQ(rgb.at<cv::Vec3b>(1, 2)[0] / 127.5f - 1, first[2 * plane + 1 * 5 + 2]);
  // Column 4 is past the picture's three; scaled samples stay within [-1, 1], so -9 can only be
  // the fill.
  EXPECT_EQ(-9, first[1 * plane + 0 * 5 + 4]);

  // Per-channel means and deviations, in the model's order.
  std::vector<float> detector(3 * 2 * 3);
  InputWriter(kTextDetectorInput).write(rgb, detector.data(), 3, 2);
  EXPECT_NEAR((rgb.at<cv::Vec3b>(1, 0)[2] / 255.0 - 0.485) / 0.229, detector[0 * 6 + 3], 1e-5);
  EXPECT_NEAR((rgb.at<cv::Vec3b>(1, 0)[0] / 255.0 - 0.406) / 0.225, detector[2 * 6 + 3], 1e-5);
}

TEST(ModelInput, ValuesAreOpenCvsOwnConversionToTheBit) {
  cv::Mat rgb(16, 16, CV_8UC3);
  cv::randu(rgb, 0, 256);
  cv::Mat expected;
  rgb.convertTo(expected, CV_32FC3, 1.0 / 127.5, -1.0);
  cv::Mat written(16, 16, CV_32FC3);
  InputWriter(kFaceDetectorInput).write(rgb, written.ptr<float>(), 16, 16);
  // Both matrices are freshly created, hence continuous, so one memcmp covers all 3072 bytes.
  EXPECT_EQ(0, std::memcmp(expected.ptr<float>(), written.ptr<float>(), 16 * 16 * 3 * 4));
}

}  // namespace
}  // namespace trimbay
