// The built-in engine: faces from the BlazeFace detectors, each confirmed and
// given its inner lips by the 468-point face mesh, and lines of text from the
// PP-OCRv4 detector and recogniser. It works on RGB pictures and gives what
// it finds normalised to the picture it was given.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "base/failure.h"
#include "engine/faces/face_reader.h"
#include "engine/runtime/model_paths.h"
#include "engine/text/text_reader.h"

namespace trimbay {

// A stream of text readings: a reader of the engine's text models with its
// own memory of the last reading, owned by whoever reads the text.
class EngineTextStream final : public TextStream {
 public:
  explicit EngineTextStream(TextReader reader) : reader_(std::move(reader)) {}
  void restart() override { reader_.forget(); }
  void restartLocating() override { reader_.forgetSearches(); }
  void restartReading() override { reader_.forgetReadings(); }
  void detectWholeNext() override { reader_.detectWholeNext(); }
  bool lookedWhole() const override { return reader_.lookedWhole(); }
  TextReader& reader() { return reader_; }
  // What the stream's reader has done so far, for measuring.
  TextReader::Counts counts() const { return reader_.counts(); }

 private:
  TextReader reader_;
};

// The models are loaded once and shared. faces() and findLines() may be
// called from any number of threads at once, each call measuring with
// buffers no other call is using; text is read through a stream of
// readings (textStream()), which its owner reads in the order of the video.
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
  // A stream of text readings of its own. The first shares the Latin models
  // loaded with the engine; any later one loads its own.
  Expected<std::unique_ptr<EngineTextStream>> textStream();
  // Where the lines of text of an RGB picture are, as a stream's reading
  // finds them: from any number of threads at once, beside it.
  Expected<std::vector<DetectedLine>> findLines(const cv::Mat& rgb, float minimumHeight);

 private:
  // The text models, from which each stream's readers are made.
  struct TextModels {
    ModelPaths paths;
    TextDetector detector;
    TextRecognizer recognizer;
    std::mutex mutex;
    std::optional<LatinReader> firstLatin;  // until the first stream takes it
  };
  Engine(FaceReader faces, TextDetector lines, std::unique_ptr<TextModels> text)
      : faceReaders_(std::make_unique<FaceReaders>(std::move(faces))),
        lineFinders_(std::make_unique<ReaderPool<TextDetector>>(std::move(lines))),
        text_(std::move(text)) {}

  std::unique_ptr<FaceReaders> faceReaders_;
  std::unique_ptr<ReaderPool<TextDetector>> lineFinders_;
  std::unique_ptr<TextModels> text_;
};

}  // namespace trimbay
