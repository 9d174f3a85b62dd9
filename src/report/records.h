// The plain value records of the report. Members are declared in the order in
// which they are written to JSON; that order is part of the output contract.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trimbay {

// One recognised line of on-screen text. The box is normalised to the frame with
// the origin at the top left, each value rounded to thousandths.
struct TextLine {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  std::string s;
};

// One detected face. The box is normalised to the frame with the origin at the
// top left; `top` and `bottom` are the picture band the face sits in.
struct Face {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  double mouth = 0;
  double lip = 0;
  double top = 0;
  double bottom = 1;
  double conf = 0;
};

// One sampled frame. `text` is absent when text recognition was not due on the
// frame, and present (possibly empty) when it was.
struct Frame {
  double t = 0;
  std::vector<Face> faces;
  std::optional<std::vector<TextLine>> text;
};

struct Report {
  std::int64_t width = 0;
  std::int64_t height = 0;
  double fps = 0;
  double duration = 0;
  std::vector<Frame> frames;
  std::vector<double> cuts;
};

}  // namespace trimbay
