// The built-in engine: faces from the BlazeFace detectors, each confirmed and
// given its inner lips by the 468-point face mesh, and lines of text from the
// PP-OCRv4 detector and recogniser. It works on RGB pictures and gives what
// it finds normalised to the picture it was given.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "base/failure.h"
#include "engine/faces/face_reader.h"
#include "engine/runtime/model_paths.h"
#include "engine/text/text_reader.h"

namespace trimbay {

// The models are loaded once and shared. faces() and findLines() may be
// called from any number of threads at once, each call measuring with
// buffers no other call is using; texts() from one thread at a time, in the
// order of the video (it keeps the memory of the last reading), beside them.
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
  // The lines of text of an RGB picture (see TextReader::read). From one
  // thread at a time, in the order of the video.
  Expected<std::vector<TextObservation>> texts(const cv::Mat& rgb, float minimumHeight,
                                               const FinerPicture& finer = {}, bool afresh = false,
                                               const LineFinder& find = {}) {
    return textReader_->read(rgb, minimumHeight, finer, afresh, find);
  }
  // Where the lines of text of an RGB picture are, as texts() finds them:
  // from any number of threads at once, beside it.
  Expected<std::vector<DetectedLine>> findLines(const cv::Mat& rgb, float minimumHeight);
  const TextReader::Counts& textCounts() const { return textReader_->counts(); }

 private:
  Engine(FaceReader faces, TextDetector lines, TextReader text)
      : faceReaders_(std::make_unique<FaceReaders>(std::move(faces))),
        lineFinders_(std::make_unique<ReaderPool<TextDetector>>(std::move(lines))),
        textReader_(std::make_unique<TextReader>(std::move(text))) {}

  std::unique_ptr<FaceReaders> faceReaders_;
  std::unique_ptr<ReaderPool<TextDetector>> lineFinders_;
  std::unique_ptr<TextReader> textReader_;
};

}  // namespace trimbay
