/*
 * Turns an NV12 picture into RGB, finds face boxes in it and places inner-lip points in each box.
 * A handler keeps the picture and passes its face request to the engine that made it. The detector
 * is loaded before the engine exists, the shape model on another thread, so a picture without
 * faces never waits for that model. The working images belong to the engine and each detection
 * overwrites them, so detections on one engine must not overlap.
 */
#include "analysis/face_engine.h"

#include <fstream>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace trimbay {

namespace {

class EngineHandler final : public FrameHandler {
 public:
  EngineHandler(FaceEngine& engine, const Picture& picture) : engine_(engine), picture_(picture) {}

  bool perform(FaceRequest& request) override {
    std::vector<FaceObservation> faces;
    bool ok = engine_.detectFaces(picture_, faces);
    // Set on failure too, but then to an empty list: only the return value tells a failed
    // detection from a picture without faces.
    request.results = std::move(faces);
    return ok;
  }

  bool perform(TextRequest& request) override {
    request.results.emplace();
    return true;
  }

 private:
  // Held by reference, so the engine must outlive its handlers.
  FaceEngine& engine_;
  Picture picture_;
};

}  // namespace

bool convertToRgb(const Picture& picture, cv::Mat& rgb) {
  const PlaneView& luma = picture.lumaView();
  const PlaneView& chroma = picture.chromaView();
  if (luma.base == nullptr || chroma.base == nullptr) return false;
  // NV12 has one chroma pair for each 2 × 2 block of luma, so an odd last column or row is
  // dropped: 1921 × 1081 is read as 1920 × 1080. A side of 1 becomes 0 and is refused below.
  const int width = static_cast<int>(luma.width & ~std::int64_t{1});
  const int height = static_cast<int>(luma.height & ~std::int64_t{1});
  if (width <= 0 || height <= 0) return false;
  // Both matrices wrap the picture's memory without a copy, using its row strides. cv::Mat takes a
  // mutable pointer, hence the casts; the conversion only reads through them.
  const cv::Mat y(height, width, CV_8UC1, const_cast<std::uint8_t*>(luma.base),
                  static_cast<std::size_t>(luma.bytesPerRow));
  const cv::Mat uv(height / 2, width / 2, CV_8UC2, const_cast<std::uint8_t*>(chroma.base),
                   static_cast<std::size_t>(chroma.bytesPerRow));
  cv::cvtColorTwoPlane(y, uv, rgb, cv::COLOR_YUV2RGB_NV12);
  return true;
}

Expected<std::unique_ptr<FaceEngine>> FaceEngine::create(const ModelPaths& paths) {
  // Frames are analysed one at a time beside the decoder: no thread pools.
  cv::setNumThreads(1);

  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return runtime.failure();
  Expected<FaceDetector> detector = FaceDetector::load(*runtime, paths.faceDetector);
  if (!detector) return detector.failure();
  // A missing shape model is reported now, not at the first face.
  if (!std::ifstream(paths.landmarks, std::ios::binary).good()) {
    return Failure{"cannot load model " + paths.landmarks + ": cannot open the file"};
  }
  // The last copy of a future from std::async blocks in its destructor until the task ends, so
  // destroying the engine waits for a load still running.
  std::shared_future<Expected<LipLandmarks>> landmarks =
      std::async(std::launch::async, LipLandmarks::load, paths.landmarks).share();
  return std::unique_ptr<FaceEngine>(new FaceEngine(std::move(*detector), std::move(landmarks)));
}

std::unique_ptr<FrameHandler> FaceEngine::makeHandler(const Picture& picture) {
  return std::make_unique<EngineHandler>(*this, picture);
}

bool FaceEngine::detectFaces(const Picture& picture, std::vector<FaceObservation>& faces) {
  // Whatever OpenCV or dlib throws fails this frame's request, and only it.
  try {
    return detectFacesOrThrow(picture, faces);
  } catch (const std::exception&) {
    // The exception may come after some faces were added; a failed request must not keep part of a
    // list.
    faces.clear();
    return false;
  }
}

bool FaceEngine::detectFacesOrThrow(const Picture& picture, std::vector<FaceObservation>& faces) {
  if (!convertToRgb(picture, rgb_)) return false;
  Expected<std::vector<ScoredBox>> boxes = detector_.detect(rgb_);
  if (!boxes) return false;
  if (boxes->empty()) return true;

  // Waits here if the model is still loading.
  const Expected<LipLandmarks>& landmarks = landmarks_.get();
  if (!landmarks) {
    // Nothing resets this, so one failed load stays reported for the engine's whole life.
    fault_ = landmarks.failure();
    return false;
  }
  cv::cvtColor(rgb_, grey_, cv::COLOR_RGB2GRAY);
  const double width = rgb_.cols;
  const double height = rgb_.rows;
  for (const ScoredBox& box : *boxes) {
    FaceObservation face;
    // Pixels from the top become fractions from the bottom: in a picture 200 high, a box with top
    // 50 and height 100 gets y = 1 - 150 / 200 = 0.25.
    face.boundingBox = {box.left / width, 1 - (box.top + box.height) / height, box.width / width,
                        box.height / height};
    face.confidence = box.score;
    std::vector<NormalizedPoint> lips;
    for (const cv::Point2d& p :
         landmarks->innerLips(grey_, cv::Rect2d(box.left, box.top, box.width, box.height))) {
      // Relative to the face box, again with y upwards: with top 50 and height 100, a point at y
      // 120 becomes 0.3.
      lips.push_back({(p.x - box.left) / box.width, (box.top + box.height - p.y) / box.height});
    }
    face.landmarks = FaceLandmarks{std::move(lips)};
    faces.push_back(std::move(face));
  }
  return true;
}

}  // namespace trimbay
