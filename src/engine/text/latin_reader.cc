#include "engine/text/latin_reader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <opencv2/imgproc.hpp>

#include "engine/runtime/opencv_errors.h"

namespace trimbay {

void LatinReader::Ending::operator()(tesseract::TessBaseAPI* api) const {
  api->End();
  delete api;
}

LatinReader::LatinReader(Api latin, std::string vietnamesePath)
    : latin_(std::move(latin)), vietnamesePath_(std::move(vietnamesePath)) {}
LatinReader::LatinReader(LatinReader&&) noexcept = default;
LatinReader& LatinReader::operator=(LatinReader&&) noexcept = default;
LatinReader::~LatinReader() = default;

Expected<LatinReader> LatinReader::load(const std::string& latinPath,
                                        const std::string& vietnamesePath) {
  Expected<Api> latin = loadModel(latinPath);
  if (!latin) return latin.failure();
  // A .traineddata file begins with the number of its parts.
  std::int32_t parts = 0;
  std::ifstream vietnamese(vietnamesePath, std::ios::binary);
  if (!vietnamese.read(reinterpret_cast<char*>(&parts), sizeof parts) || parts <= 0 ||
      parts > 1000 || std::filesystem::path(vietnamesePath).extension() != ".traineddata") {
    return Failure{"cannot load model " + vietnamesePath + ": not a .traineddata file"};
  }
  return LatinReader(std::move(*latin), vietnamesePath);
}

Expected<LatinReader::Api> LatinReader::loadModel(const std::string& modelPath) {
  const std::filesystem::path path(modelPath);
  const std::string failure = "cannot load model " + modelPath;
  if (path.extension() != ".traineddata") return Failure{failure + ": not a .traineddata file"};
  Api api(new tesseract::TessBaseAPI);
  // Tesseract takes a folder and a name: <folder>/<name>.traineddata.
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  if (api->Init(folder.c_str(), path.stem().c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
    return Failure{failure + ": Tesseract cannot read it"};
  }
  api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  // The crop is turned dark-on-light before it is read (below), so the second
  // pass Tesseract makes on inverted lines would only double the time.
  api->SetVariable("tessedit_do_invert", "0");
  return api;
}

Expected<std::vector<SecondReading>> LatinReader::readCrop(const cv::Mat& crop) {
  const Expected<bool> ready = catchingOpenCv([&]() -> Expected<bool> {
    if (crop.cols < 2 || crop.rows < 2) return false;
    cv::cvtColor(crop, grey_, cv::COLOR_RGB2GRAY);
    // Text is the smaller part of a line's crop: when the bright part is the
    // smaller one, the text is light on dark.
    cv::Mat ink;
    cv::threshold(grey_, ink, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    if (2 * static_cast<std::size_t>(cv::countNonZero(ink)) < ink.total()) {
      cv::bitwise_not(grey_, grey_);
    }
    return true;
  });
  if (!ready) return ready.failure();
  if (!*ready) return std::vector<SecondReading>{};

  // The recogniser's OpenMP threads, idle between small lines, made each line
  // four times slower on two cores than one thread does. The setting belongs
  // to the calling thread.
  omp_set_max_active_levels(0);
  std::vector<SecondReading> readings{readGrey(*latin_)};
  // Vietnamese puts marks on most syllables; other languages' lines, and the
  // poor readings of outlined subtitles, have far fewer. A Latin reading that
  // is sure of itself is read again only when it has a vowel Vietnamese
  // stacks its tones on.
  if ((readings[0].confidence < kSureConfidence || hasToneBearingVowel(readings[0].text)) &&
      accentedShare(readings[0].text) >= kVietnameseAccents) {
    if (!vietnamese_) {
      Expected<Api> loaded = loadModel(vietnamesePath_);
      if (!loaded) return loaded.failure();
      vietnamese_ = std::move(*loaded);
    }
    readings.push_back(readGrey(*vietnamese_));
  }
  return readings;
}

SecondReading LatinReader::readGrey(tesseract::TessBaseAPI& api) {
  api.SetImage(grey_.data, grey_.cols, grey_.rows, 1, static_cast<int>(grey_.step));
  const std::unique_ptr<char[]> text(api.GetUTF8Text());
  const int confidence = api.MeanTextConf();
  api.Clear();
  std::string line = text ? text.get() : "";
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {std::string(), 0};
  return {line.substr(first, line.find_last_not_of(' ') - first + 1), confidence};
}

}  // namespace trimbay
