// A second reader for lines in Latin script: Tesseract's LSTM recogniser with
// its Latin-script model. PP-OCR reads the letters well but its character set
// has no ê ç ô ö ñ ß â î û œ ł ø; this one has them all, at 40 to 80 ms a line.
// The Latin model misreads the stacked accents of Vietnamese (ộ, ở, ấ), which
// Tesseract's Vietnamese-script model reads: a line the Latin model is unsure
// of is read by both, and bestSecondReading (engine/diacritics.h) chooses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "engine/text/diacritics.h"

namespace tesseract {
class TessBaseAPI;
}

namespace trimbay {

class LatinReader {
 public:
  // Each path names a .traineddata file. The Vietnamese model, which few
  // lines need, is only checked here and loaded when a line first needs it.
  static Expected<LatinReader> load(const std::string& latinPath,
                                    const std::string& vietnamesePath);

  // Below this mean confidence (0 to 100) of the Latin reading, the line is
  // read by the Vietnamese model too. On the captions of bench/real_footage
  // the Latin model gives 55 to 90 on the languages it reads well and 75 to
  // 84 on Vietnamese.
  static constexpr int kSureConfidence = 85;
  // ... and only when this share of its letters at least have accents: 0.30
  // to 0.32 on Vietnamese lines, but 0.14 on a short one whose stacked marks
  // the Latin model reads as one ("Viêt Nam xin chào"), 0.22 on German, 0.33
  // on Polish, under 0.1 on the English subtitles of bench/run.
  static constexpr double kVietnameseAccents = 0.12;
  // Lines at least this many pixels high at the decode size are read there;
  // smaller ones are read from the file's picture, made kReadHeight high.
  // Larger crops of the same captions gave it more letters wrong (ße as le,
  // ü as uü).
  static constexpr int kLeastHeight = 16;
  static constexpr int kReadHeight = 22;
  // Lines higher than this at the decode size (a wide --width) are read made
  // kReadHeight high too: on bench/caption_trial at --width 1280, 36 marks
  // read wrong against 52 read as they are (and 766 left out against 738).
  static constexpr int kMostReadHeight = 32;

  LatinReader(LatinReader&&) noexcept;
  LatinReader& operator=(LatinReader&&) noexcept;
  ~LatinReader();

  // The text of a line cut out (an RGB crop of the line alone), on one line,
  // without surrounding spaces: the Latin model's reading, then the
  // Vietnamese model's when there is one; none when the crop is too small.
  Expected<std::vector<SecondReading>> readCrop(const cv::Mat& crop);

 private:
  struct Ending {
    void operator()(tesseract::TessBaseAPI* api) const;
  };
  using Api = std::unique_ptr<tesseract::TessBaseAPI, Ending>;
  LatinReader(Api latin, std::string vietnamesePath);
  static Expected<Api> loadModel(const std::string& path);
  // The line in grey_, read by `api`, and the reading's mean confidence.
  SecondReading readGrey(tesseract::TessBaseAPI& api);

  Api latin_;
  std::string vietnamesePath_;
  Api vietnamese_;  // null until a line needs it
  cv::Mat grey_;
};

}  // namespace trimbay
