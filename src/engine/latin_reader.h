// A second reader for lines in Latin script: Tesseract's LSTM recogniser with
// its Latin-script model. PP-OCR reads the letters well but its character set
// has no ê ç ô ö ñ ß â î û œ; this one has them all, at 40 to 80 ms a line.
#pragma once

#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "base/failure.h"

namespace tesseract {
class TessBaseAPI;
}

namespace trimbay {

class LatinReader {
 public:
  // `modelPath` names a .traineddata file.
  static Expected<LatinReader> load(const std::string& modelPath);

  LatinReader(LatinReader&&) noexcept;
  LatinReader& operator=(LatinReader&&) noexcept;
  ~LatinReader();

  // The text of the one line of text in `box` (pixels) of an RGB picture, on
  // one line, without surrounding spaces; empty when nothing is read.
  Expected<std::string> read(const cv::Mat& rgb, const cv::Rect2d& box);
  // The same for a line already cut out (an RGB crop of the line alone).
  Expected<std::string> readCrop(const cv::Mat& crop);

 private:
  struct Ending {
    void operator()(tesseract::TessBaseAPI* api) const;
  };
  explicit LatinReader(std::unique_ptr<tesseract::TessBaseAPI, Ending> api);

  std::unique_ptr<tesseract::TessBaseAPI, Ending> api_;
  cv::Mat grey_;
};

}  // namespace trimbay
