/*
 * Loads the models up front and hands out the readers that use them. A face or line search borrows
 * a reader from a pool for the length of one call, while text goes through streams that each hold
 * their own detector, recogniser and Latin reader, made from the ones kept in text_. Failures come
 * back as values, and load stops at the first one.
 */
#include "engine/engine.h"

#include <opencv2/core/utility.hpp>

namespace trimbay {

Expected<Engine> Engine::load(const ModelPaths& paths) {
  // Each lane analyses one frame at a time on its own thread: no thread
  // pools inside.
  cv::setNumThreads(1);
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return runtime.failure();
  Expected<FaceDetector> faces = FaceDetector::load(
      *runtime, paths.faceDetector, paths.closeUpFaceDetector, paths.poseFaceDetector);
  if (!faces) return faces.failure();
  Expected<FaceMesh> mesh = FaceMesh::load(*runtime, paths.faceMesh);
  if (!mesh) return mesh.failure();
  Expected<FaceMesh> lipMesh =
      FaceMesh::load(*runtime, paths.lipFaceMesh, FaceMesh::Model::refinedLips);
  if (!lipMesh) return lipMesh.failure();
  Expected<TextDetector> text = TextDetector::load(*runtime, paths.textDetector);
  if (!text) return text.failure();
  Expected<TextRecognizer> reader =
      TextRecognizer::load(*runtime, paths.textRecognizer, paths.textKeys);
  if (!reader) return reader.failure();
  Expected<LatinReader> latin = LatinReader::load(paths.latinText, paths.vietnameseText);
  if (!latin) return latin.failure();
  // Taken before the next statement moves *text away: the line finders' pool and the text streams
  // each start from a detector of their own.
  TextDetector lines = text->forAnotherThread();
  // Held by pointer because a std::mutex cannot be moved, while the Engine returned here has to
  // be. The {} builds that mutex in place.
  auto models = std::unique_ptr<TextModels>(
      new TextModels{paths, std::move(*text), std::move(*reader), {}, std::move(*latin)});
  return Engine(FaceReader(std::move(*faces), std::move(*mesh), std::move(*lipMesh)),
                std::move(lines), std::move(models));
}

Expected<std::unique_ptr<EngineTextStream>> Engine::textStream() {
  std::optional<LatinReader> latin;
  {
    std::lock_guard<std::mutex> lock(text_->mutex);
    // The swap leaves firstLatin empty, so just one stream gets the reader loaded with the engine.
    // The lock covers this step alone; a later stream loads its own below without holding it.
    latin.swap(text_->firstLatin);
  }
  if (!latin) {
    Expected<LatinReader> loaded =
        LatinReader::load(text_->paths.latinText, text_->paths.vietnameseText);
    if (!loaded) return loaded.failure();
    latin.emplace(std::move(*loaded));
  }
  return std::make_unique<EngineTextStream>(TextReader(text_->detector.forAnotherThread(),
                                                       text_->recognizer.forAnotherThread(),
                                                       std::move(*latin), WordLists(text_->paths)));
}

Expected<std::vector<DetectedLine>> Engine::findLines(const cv::Mat& rgb, float minimumHeight) {
  ReaderPool<TextDetector>::Borrowed detector = lineFinders_->borrow();
  // The height is given as a fraction of the picture's: 0.02 of 1080 rows asks for lines of 21.6
  // pixels.
  return detector->detect(rgb, static_cast<double>(minimumHeight) * rgb.rows);
}

Expected<std::vector<FaceObservation>> Engine::faces(const cv::Mat& rgb, FaceTracks& tracks) {
  FaceReaders::Borrowed reader = faceReaders_->borrow();
  return reader->faces(rgb, tracks);
}

}  // namespace trimbay
