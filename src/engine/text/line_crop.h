// A detected line's picture as the recogniser wants it: cut along the line's
// own axes and turned level when the line is turned, so a sign filmed at an
// angle is read straight.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

namespace trimbay {

// Lines turned less than this (degrees) are read from their upright box.
constexpr double kLevelDegrees = 2;
// Lines turned more than this are read from their upright box too: the
// recogniser reads lines, not columns.
constexpr double kSteepestDegrees = 60;

// How far the long axis of `line` turns from level, in degrees, clockwise on
// the screen (y downward), in (−90, 90].
double lineAngle(const cv::RotatedRect& line);

// `line` when it is turned between kLevelDegrees and kSteepestDegrees;
// nothing when it is level enough (or too steep) for its upright box.
std::optional<cv::RotatedRect> turnedLine(const cv::RotatedRect& line);

// The pixels of `picture` inside `line`, turned level: as wide as the line's
// long side and as high as its short side. Past the picture's edge the crop
// repeats the edge.
cv::Mat straightCrop(const cv::Mat& picture, const cv::RotatedRect& line);

}  // namespace trimbay
