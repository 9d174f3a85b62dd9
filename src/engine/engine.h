// The built-in engine: faces from the BlazeFace detectors, each confirmed and
// given its inner lips by the 468-point face mesh, and lines of text from the
// PP-OCRv4 detector and recogniser. It works on RGB pictures and gives what it finds normalised to
// the picture it was given.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "base/failure.h"
#include "engine/face_reader.h"
#include "engine/latin_reader.h"
#include "engine/line_memory.h"
#include "engine/model_paths.h"
#include "engine/text_detector.h"
#include "engine/text_recognizer.h"

namespace trimbay {

// The frame's picture at a finer scale than the one the engine is given, for
// reading small letters: `largest` is how many times larger it can be made (1
// when there is no finer picture), and `at(scale, region)` makes the part
// `region` (pixels of the given picture) `scale` times as large, turned and
// stretched like the given one.
struct FinerPicture {
  double largest = 1;
  std::function<Expected<cv::Mat>(double scale, const cv::Rect& region)> at;
};

// The models are loaded once and shared. faces() may be called from any
// number of threads at once, each call measuring with a face reader no other
// call is using; texts() from one thread at a time, in the order of the video
// (it keeps the memory of the last reading), beside them.
class Engine {
 public:
  // Loads the runtime and every model. A failure names the file that could
  // not be loaded.
  static Expected<Engine> load(const ModelPaths& paths);

  // The faces of an RGB picture with their inner lips, best first: what the
  // detectors find and the face mesh confirms, one for each face; or those
  // of `tracks` followed (see FaceReader::faces).
  Expected<std::vector<FaceObservation>> faces(const cv::Mat& rgb, FaceTracks& tracks);
  Expected<std::vector<FaceObservation>> faces(const cv::Mat& rgb) {
    FaceTracks fresh;
    return faces(rgb, fresh);
  }
  // What faces() builds its observations from.
  using LocatedFace = trimbay::LocatedFace;
  Expected<std::vector<LocatedFace>> locateFaces(const cv::Mat& rgb);
  // The lines of text of an RGB picture at least `minimumHeight` of its height
  // high, in reading order, each with one candidate. Lines in Latin script
  // are read a second time for their accents. A line that is where it was at
  // the last call, with nothing around it changed, is not read again: the
  // calls are meant to come in the order of the video.
  //
  // Lines are found on `rgb`. Lines less than the recogniser's height high
  // are read from `finer`, when there is one, made up to that height: the
  // letters of a small caption are then read from the file's own pixels.
  // What is found and where stays as on `rgb`; only the strings gain.
  //
  // `afresh` forgets every earlier reading first.
  Expected<std::vector<TextObservation>> texts(const cv::Mat& rgb, float minimumHeight,
                                               const FinerPicture& finer = {}, bool afresh = false);

  // A finer picture is made only when it is at least this much larger.
  static constexpr double kFinerAtLeast = 1.25;

 private:
  Engine(FaceReader faces, TextDetector text, TextRecognizer reader, LatinReader latin)
      : faceReaders_(std::make_unique<FaceReaders>(std::move(faces))),
        textDetector_(std::move(text)),
        textRecognizer_(std::move(reader)),
        latinReader_(std::move(latin)) {}

  Expected<std::vector<TextObservation>> readTexts(const cv::Mat& rgb, float minimumHeight,
                                                   const FinerPicture& finer);
  // One detected line read now: its parts, cut at wide gaps, those in Latin
  // script with their accents; and what the first recogniser read in each.
  struct ReadLine {
    std::vector<TextObservation> observations;
    std::vector<LineMemory::Part> parts;
  };
  // `box` is on `rgb`; the line is read from `source`, where `crop` is its
  // cut (along its own axes when it is `turned`).
  struct LineSource;
  Expected<ReadLine> observations(const cv::Mat& rgb, const LineSource& source,
                                  const cv::Rect2d& box, const DecodedLine& read,
                                  const std::optional<cv::RotatedRect>& turned,
                                  const cv::Mat& crop);
  // What the Latin reader reads of a line (a part of it, `box`, on `rgb`):
  // lines at least LatinReader::kLeastHeight high as they are on `rgb`,
  // smaller ones from the finer picture made that high.
  Expected<cv::Mat> latinCrop(const cv::Mat& rgb, const LineSource& source, const cv::Rect2d& box,
                              const std::optional<cv::RotatedRect>& turned, const cv::Mat& crop);

  std::unique_ptr<FaceReaders> faceReaders_;
  TextDetector textDetector_;
  TextRecognizer textRecognizer_;
  LatinReader latinReader_;
  LineMemory lineMemory_;
  cv::Mat textGrey_;  // reused from frame to frame
};

}  // namespace trimbay
