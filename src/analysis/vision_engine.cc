/*
 * Answers face and text requests on a picture by converting it to upright RGB, running the models
 * and mapping their pixel boxes back to normalised boxes on the stored picture. A handler carries
 * the picture, its rotation and an id into the engine, where rgbOf uses the id to let successive
 * requests share one conversion. The image buffers and the cached id belong to the engine and have
 * no lock, so requests on one engine must not overlap, even through different handlers. Exceptions
 * and failed steps end as a false result with an empty list.
 */
#include "analysis/vision_engine.h"

#include <fstream>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/upright_box.h"

namespace trimbay {

namespace {

// Keeps its own Picture but only a reference to the engine, so the engine must outlive every
// handler it makes.
class EngineHandler final : public FrameHandler {
 public:
  EngineHandler(VisionEngine& engine, const Picture& picture, DisplayRotation rotation,
                std::uint64_t id)
      : engine_(engine), picture_(picture), rotation_(rotation), id_(id) {}

  bool perform(FaceRequest& request) override {
    std::vector<FaceObservation> faces;
    bool ok = engine_.detectFaces(picture_, rotation_, id_, faces);
    // The results are replaced on failure too, and are then empty, so a request used again keeps
    // nothing from an earlier run.
    request.results = std::move(faces);
    return ok;
  }

  // The recogniser has one speed and no language model: the level and the
  // language correction of the request change nothing; one candidate is read.
  bool perform(TextRequest& request) override {
    std::vector<TextObservation> lines;
    bool ok = engine_.readText(picture_, rotation_, id_, request.minimumTextHeight, lines);
    request.results = std::move(lines);
    return ok;
  }

 private:
  VisionEngine& engine_;
  Picture picture_;
  DisplayRotation rotation_;
  std::uint64_t id_;
};

// Runs `work`, turning whatever OpenCV or dlib throws into a failed request.
template <typename Work>
bool guarded(Work&& work) {
  try {
    return work();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool convertToRgb(const Picture& picture, cv::Mat& rgb) {
  const PlaneView& luma = picture.lumaView();
  const PlaneView& chroma = picture.chromaView();
  if (luma.base == nullptr || chroma.base == nullptr) return false;
  // NV12 has one chroma pair for each 2 × 2 block of luma, so an odd last column or row is
  // dropped: 641 × 361 becomes 640 × 360.
  const int width = static_cast<int>(luma.width & ~std::int64_t{1});
  const int height = static_cast<int>(luma.height & ~std::int64_t{1});
  if (width <= 0 || height <= 0) return false;
  // The Mat headers wrap the picture's memory without copying it. OpenCV takes a non-const pointer
  // here, but the planes are only read.
  const cv::Mat y(height, width, CV_8UC1, const_cast<std::uint8_t*>(luma.base),
                  static_cast<std::size_t>(luma.bytesPerRow));
  const cv::Mat uv(height / 2, width / 2, CV_8UC2, const_cast<std::uint8_t*>(chroma.base),
                   static_cast<std::size_t>(chroma.bytesPerRow));
  cv::cvtColorTwoPlane(y, uv, rgb, cv::COLOR_YUV2RGB_NV12);
  return true;
}

Expected<std::unique_ptr<VisionEngine>> VisionEngine::create(const ModelPaths& paths) {
  // Frames are analysed one at a time beside the decoder: no thread pools.
  cv::setNumThreads(1);

  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return runtime.failure();
  Expected<FaceDetector> faces = FaceDetector::load(*runtime, paths.faceDetector);
  if (!faces) return faces.failure();
  Expected<TextDetector> text = TextDetector::load(*runtime, paths.textDetector);
  if (!text) return text.failure();
  Expected<TextRecognizer> reader =
      TextRecognizer::load(*runtime, paths.textRecognizer, paths.textKeys);
  if (!reader) return reader.failure();
  // A missing shape model is reported now, not at the first face.
  if (!std::ifstream(paths.landmarks, std::ios::binary).good()) {
    return Failure{"cannot load model " + paths.landmarks + ": cannot open the file"};
  }
  // Sharing the future lets get() be called for every frame with faces. Because it comes from
  // std::async, destroying the engine while the model is still loading waits for that load to end.
  std::shared_future<Expected<LipLandmarks>> landmarks =
      std::async(std::launch::async, LipLandmarks::load, paths.landmarks).share();
  return std::unique_ptr<VisionEngine>(new VisionEngine(std::move(*faces), std::move(landmarks),
                                                        std::move(*text), std::move(*reader)));
}

std::unique_ptr<FrameHandler> VisionEngine::makeHandler(const Picture& picture,
                                                        DisplayRotation rotation) {
  // Ids start at 1, since rgbOf takes 0 as a picture that is not to be cached.
  return std::make_unique<EngineHandler>(*this, picture, rotation, ++handlersMade_);
}

const cv::Mat* VisionEngine::rgbOf(const Picture& picture, DisplayRotation rotation,
                                   std::uint64_t handler) {
  // Only the latest handler's picture is held: requests in the order 1, 2, 1 convert three times,
  // while 1, 1, 2 convert twice.
  if (handler != 0 && handler == rgbHandler_) return &rgb_;
  // The cache is disowned before rgb_ is overwritten, so a conversion that fails or throws cannot
  // leave a handler's id on a half-changed image.
  rgbHandler_ = 0;
  if (rotation == DisplayRotation::upright) {
    if (!convertToRgb(picture, rgb_)) return nullptr;
  } else {
    // The small decoded picture is turned, after conversion: a few hundred
    // microseconds at 640 × 360.
    if (!convertToRgb(picture, stored_)) return nullptr;
    // A quarter turn swaps the sides, so the code that reads rgb.cols and rgb.rows works with the
    // upright size.
    cv::rotate(stored_, rgb_,
               rotation == DisplayRotation::clockwise90 ? cv::ROTATE_90_CLOCKWISE
               : rotation == DisplayRotation::halfTurn  ? cv::ROTATE_180
                                                        : cv::ROTATE_90_COUNTERCLOCKWISE);
  }
  rgbHandler_ = handler;
  return &rgb_;
}

bool VisionEngine::detectFaces(const Picture& picture, std::vector<FaceObservation>& faces) {
  return detectFaces(picture, DisplayRotation::upright, 0, faces);
}

bool VisionEngine::readText(const Picture& picture, float minimumHeight,
                            std::vector<TextObservation>& lines) {
  return readText(picture, DisplayRotation::upright, 0, minimumHeight, lines);
}

bool VisionEngine::detectFaces(const Picture& picture, DisplayRotation rotation,
                               std::uint64_t handler, std::vector<FaceObservation>& faces) {
  // detectFacesIn appends as it goes, so an exception at a later face may leave earlier ones in
  // the list; the clear below removes them, along with anything the caller had put there.
  const bool ok = guarded([&] {
    const cv::Mat* rgb = rgbOf(picture, rotation, handler);
    return rgb != nullptr && detectFacesIn(*rgb, rotation, faces);
  });
  if (!ok) faces.clear();
  return ok;
}

bool VisionEngine::readText(const Picture& picture, DisplayRotation rotation, std::uint64_t handler,
                            float minimumHeight, std::vector<TextObservation>& lines) {
  const bool ok = guarded([&] {
    const cv::Mat* rgb = rgbOf(picture, rotation, handler);
    return rgb != nullptr && readTextIn(*rgb, rotation, minimumHeight, lines);
  });
  if (!ok) lines.clear();
  return ok;
}

bool VisionEngine::detectFacesIn(const cv::Mat& rgb, DisplayRotation rotation,
                                 std::vector<FaceObservation>& faces) {
  Expected<std::vector<ScoredBox>> boxes = faceDetector_.detect(rgb);
  if (!boxes) return false;
  // A picture without faces returns before the shape model is needed, so it neither waits for the
  // load nor fails because of it.
  if (boxes->empty()) return true;

  const Expected<LipLandmarks>& landmarks = landmarks_.get();
  if (!landmarks) {
    fault_ = landmarks.failure();
    return false;
  }
  cv::cvtColor(rgb, grey_, cv::COLOR_RGB2GRAY);
  const double width = rgb.cols;
  const double height = rgb.rows;
  for (const ScoredBox& box : *boxes) {
    FaceObservation face;
    // Pixel rows grow downward and normalised y upward, so y comes from the bottom edge. On 640 ×
    // 360, a box at left 160, top 90, 80 wide and 72 high gives x = 0.25, y = 1 - 162 / 360 =
    // 0.55, width 0.125 and height 0.2, before storedBox turns it.
    face.boundingBox = storedBox({box.left / width, 1 - (box.top + box.height) / height,
                                  box.width / width, box.height / height},
                                 rotation);
    face.confidence = box.score;
    std::vector<NormalizedPoint> lips;
    for (const cv::Point2d& p :
         landmarks->innerLips(grey_, cv::Rect2d(box.left, box.top, box.width, box.height))) {
      // Lip points are fractions of the upright pixel box: a point on its top edge gets y = 1, one
      // on its bottom edge 0, and one outside it falls beyond that range.
      lips.push_back({(p.x - box.left) / box.width, (box.top + box.height - p.y) / box.height});
    }
    face.landmarks = FaceLandmarks{std::move(lips)};
    faces.push_back(std::move(face));
  }
  return true;
}

bool VisionEngine::readTextIn(const cv::Mat& rgb, DisplayRotation rotation, float minimumHeight,
                              std::vector<TextObservation>& lines) {
  Expected<std::vector<cv::Rect2d>> boxes =
      textDetector_.detect(rgb, static_cast<double>(minimumHeight) * rgb.rows);
  if (!boxes) return false;
  if (boxes->empty()) return true;
  Expected<std::vector<DecodedLine>> read = textRecognizer_.read(rgb, *boxes);
  if (!read) return false;
  const double width = rgb.cols;
  const double height = rgb.rows;
  for (std::size_t i = 0; i < boxes->size(); ++i) {
    const cv::Rect2d& box = (*boxes)[i];
    TextObservation line;
    line.boundingBox = storedBox(
        {box.x / width, 1 - (box.y + box.height) / height, box.width / width, box.height / height},
        rotation);
    // Text and box are paired by index alone, so the recogniser has to return one entry per box,
    // in the order of the boxes.
    line.candidates.push_back({(*read)[i].text, (*read)[i].confidence});
    lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace trimbay
