#include "engine/text/line_crop.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace trimbay {

double lineAngle(const cv::RotatedRect& line) {
  cv::Point2f corners[4];
  line.points(corners);
  // The longer of two neighbouring edges is the line's axis.
  cv::Point2f a = corners[1] - corners[0], b = corners[2] - corners[1];
  cv::Point2f axis = a.dot(a) >= b.dot(b) ? a : b;
  if (axis.x < 0 || (axis.x == 0 && axis.y < 0)) axis = -axis;
  double degrees = std::atan2(axis.y, axis.x) * 180 / M_PI;
  if (degrees <= -90) degrees += 180;
  return degrees;
}

std::optional<cv::RotatedRect> turnedLine(const cv::RotatedRect& line) {
  const double degrees = std::abs(lineAngle(line));
  if (degrees < kLevelDegrees || degrees > kSteepestDegrees) return std::nullopt;
  return line;
}

cv::Mat straightCrop(const cv::Mat& picture, const cv::RotatedRect& line) {
  const double angle = lineAngle(line);
  const double longSide = std::max(line.size.width, line.size.height);
  const double shortSide = std::min(line.size.width, line.size.height);
  const cv::Size size(std::max(1, static_cast<int>(std::lround(longSide))),
                      std::max(1, static_cast<int>(std::lround(shortSide))));
  // Turn the picture about the line's centre by the line's angle (counter-
  // clockwise on the screen levels a line that falls to the right), then
  // bring the centre to the crop's.
  cv::Mat turn = cv::getRotationMatrix2D(line.center, angle, 1.0);
  turn.at<double>(0, 2) += size.width / 2.0 - line.center.x;
  turn.at<double>(1, 2) += size.height / 2.0 - line.center.y;
  cv::Mat crop;
  cv::warpAffine(picture, crop, turn, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  return crop;
}

}  // namespace trimbay
