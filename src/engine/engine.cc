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
  TextDetector lines = text->forAnotherThread();
  return Engine(FaceReader(std::move(*faces), std::move(*mesh), std::move(*lipMesh)),
                std::move(lines),
                TextReader(std::move(*text), std::move(*reader), std::move(*latin)));
}

Expected<std::vector<Engine::LocatedFace>> Engine::locateFaces(const cv::Mat& rgb) {
  FaceReaders::Borrowed reader = faceReaders_->borrow();
  return reader->locate(rgb);
}

Expected<std::vector<DetectedLine>> Engine::findLines(const cv::Mat& rgb, float minimumHeight) {
  ReaderPool<TextDetector>::Borrowed detector = lineFinders_->borrow();
  return detector->detect(rgb, static_cast<double>(minimumHeight) * rgb.rows);
}

Expected<std::vector<FaceObservation>> Engine::faces(const cv::Mat& rgb, FaceTracks& tracks) {
  FaceReaders::Borrowed reader = faceReaders_->borrow();
  return reader->faces(rgb, tracks);
}

}  // namespace trimbay
