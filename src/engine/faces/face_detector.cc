/*
 * Turns an RGB frame into scored face boxes by running three ONNX models. detectInSquare is the
 * step both BlazeFace models share: it draws a square of the frame into resized_, converts it into
 * input_, runs the session and moves the decoded boxes to frame pixels. detectAll gathers those
 * boxes from the tiles and the whole frame; detect merges them, while candidates merges them at
 * two score limits and adds what detectAnyPose alone finds. The image and tensor buffers are
 * members that later calls overwrite, so calls on one object must not overlap.
 */
#include "engine/faces/face_detector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <opencv2/imgproc.hpp>

#include "engine/runtime/model_input.h"
#include "engine/runtime/opencv_errors.h"

namespace trimbay {

namespace {

// Both models answer on grids of 16 and 8 cells a side, so the input side sets what a cell covers:
// 16 or 32 input pixels here, 8 or 16 with the front model's 128.
constexpr int kBackInputSide = 256;
constexpr int kFrontInputSide = 128;

// The head whose outputs have `anchors` rows, found by shape.
std::optional<BlazeFaceHead> findHead(const std::vector<onnx::OutputTensor>& outputs, int cells,
                                      int anchorsPerCell, int inputSide) {
  // The two heads differ in their row counts, 16 × 16 × 2 = 512 and 8 × 8 × 6 = 384, so the shape
  // alone tells them apart and the order of the outputs does not matter.
  const std::int64_t anchors = static_cast<std::int64_t>(cells) * cells * anchorsPerCell;
  const onnx::OutputTensor* scores = nullptr;
  const onnx::OutputTensor* regressors = nullptr;
  for (const onnx::OutputTensor& output : outputs) {
    const auto& shape = output.shape();
    if (shape.size() != 3 || shape[1] != anchors) continue;
    if (shape[2] == 1) scores = &output;
    if (shape[2] == kBlazeFaceRegressorSize) regressors = &output;
  }
  if (scores == nullptr || regressors == nullptr) return std::nullopt;
  return BlazeFaceHead{cells, anchorsPerCell, scores->values(), regressors->values(), inputSide};
}

}  // namespace

Expected<FaceDetector> FaceDetector::load(std::shared_ptr<onnx::Runtime> runtime,
                                          const std::string& backModelPath,
                                          const std::string& frontModelPath,
                                          const std::string& poseModelPath) {
  Expected<onnx::Session> back =
      onnx::Session::open(runtime, backModelPath, 1, 4, "face detection");
  if (!back) return back.failure();
  Expected<onnx::Session> front =
      onnx::Session::open(runtime, frontModelPath, 1, 4, "close-up face detection");
  if (!front) return front.failure();
  Expected<onnx::Session> pose =
      onnx::Session::open(std::move(runtime), poseModelPath, 1, 2, "face detection in every pose");
  if (!pose) return pose.failure();
  FaceDetector detector(std::move(*back), std::move(*front), std::move(*pose));
  // A model with the right number of outputs may still give outputs of
  // another shape: each is run once on a black square, as it will be run.
  const cv::Mat black(kBackInputSide, kBackInputSide, CV_8UC3, cv::Scalar::all(0));
  const Tile square{0, 0, kBackInputSide};
  // Only success counts: an empty list of boxes passes, and the run's own failure text gives way
  // to one that names the file.
  if (!detector.detectInSquare(detector.back_, kBackInputSide, black, square, kMinScore)) {
    return Failure{"cannot load model " + backModelPath + ": not the face detection model"};
  }
  if (!detector.detectInSquare(detector.front_, kFrontInputSide, black, square, kMinScore)) {
    return Failure{"cannot load model " + frontModelPath +
                   ": not the close-up face detection model"};
  }
  if (!detector.detectAnyPose(cv::Mat(180, 320, CV_8UC3, cv::Scalar::all(0)), kPoseScore)) {
    return Failure{"cannot load model " + poseModelPath + ": not the model of faces in every pose"};
  }
  return detector;
}

Expected<std::vector<ScoredBox>> FaceDetector::detectInSquare(const onnx::Session& session,
                                                              int inputSide, const cv::Mat& rgb,
                                                              const Tile& square, float minScore) {
  // The square must overlap the picture, since an empty region cannot be resized.
  const cv::Rect inside =
      cv::Rect(square.x, square.y, square.side, square.side) & cv::Rect(0, 0, rgb.cols, rgb.rows);
  // Bilinear, as the models were trained; area averaging lifts borderline
  // non-faces (a cat's face) over the threshold. A square reaching past the
  // picture is black there: only the picture's part is scaled, into its place.
  if (inside.width == square.side && inside.height == square.side) {
    cv::resize(rgb(inside), resized_, cv::Size(inputSide, inputSide), 0, 0, cv::INTER_LINEAR);
  } else {
    const double scale = static_cast<double>(inputSide) / square.side;
    // Where the picture's part lands in the input. A 1280 × 720 frame in the square {0, -280,
    // 1280} has the scale 0.1 for the front model, so it fills 128 × 72 pixels from row 28, with
    // 28 black rows above and below.
    const cv::Rect place(static_cast<int>(std::lround((inside.x - square.x) * scale)),
                         static_cast<int>(std::lround((inside.y - square.y) * scale)),
                         std::max(1, static_cast<int>(std::lround(inside.width * scale))),
                         std::max(1, static_cast<int>(std::lround(inside.height * scale))));
    resized_.create(inputSide, inputSide, CV_8UC3);
    // create() keeps the last square's pixels when the size is unchanged, so the border has to be
    // blacked each time.
    resized_.setTo(cv::Scalar::all(0));
    // Offset and size are rounded apart and can overshoot together: 10.5 and 117.5 become 11 and
    // 118, one row past 128. The overshoot is cut off before the copy.
    const cv::Rect within = place & cv::Rect(0, 0, inputSide, inputSide);
    cv::Mat scaled;
    cv::resize(rgb(inside), scaled, place.size(), 0, 0, cv::INTER_LINEAR);
    scaled(cv::Rect(within.x - place.x, within.y - place.y, within.width, within.height))
        .copyTo(resized_(within));
  }
  static const InputWriter writer(kFaceDetectorInput);
  // A matrix from create() is continuous, so one pointer to its start serves for the whole
  // interleaved tensor of height, width and channels.
  input_.create(inputSide, inputSide, CV_32FC3);
  writer.write(resized_, input_.ptr<float>(), inputSide, inputSide);

  const onnx::InputTensor tensor{input_.ptr<float>(), {1, inputSide, inputSide, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session.run({&tensor, 1});
  if (!outputs) return outputs.failure();

  std::vector<ScoredBox> boxes;
  for (auto [cells, anchorsPerCell] : {std::pair{16, 2}, std::pair{8, 6}}) {
    std::optional<BlazeFaceHead> head = findHead(*outputs, cells, anchorsPerCell, inputSide);
    if (!head) return Failure{"unexpected face detector outputs"};
    for (ScoredBox box : decodeBlazeFace(*head, square.side, minScore)) {
      // The boxes come back relative to the square. Its origin may be negative: with y = -280, a
      // top of 300 in the square is 20 in the frame. Sizes need no shift.
      for (double* x : {&box.left, &box.rightEye.x, &box.leftEye.x}) *x += square.x;
      for (double* y : {&box.top, &box.rightEye.y, &box.leftEye.y}) *y += square.y;
      boxes.push_back(box);
    }
  }
  return boxes;
}

// One face can appear several times here, from neighbouring tiles and from both models; the
// callers merge. The first run that fails ends the whole search.
Expected<std::vector<ScoredBox>> FaceDetector::detectAll(const cv::Mat& rgb, float minScore) {
  return catchingOpenCv([&]() -> Expected<std::vector<ScoredBox>> {
    std::vector<ScoredBox> boxes;
    auto add = [&](const Expected<std::vector<ScoredBox>>& found) -> Expected<void> {
      if (!found) return found.failure();
      boxes.insert(boxes.end(), found->begin(), found->end());
      return {};
    };
    for (const Tile& tile : squareTiles(rgb.cols, rgb.rows)) {
      Expected<void> added = add(detectInSquare(back_, kBackInputSide, rgb, tile, minScore));
      if (!added) return added.failure();
    }
    // The whole frame, centred on a square as wide as its long side.
    const int side = std::max(rgb.cols, rgb.rows);
    // One of the two offsets is 0 and the other is 0 or negative. Division drops the half of an
    // odd difference, which leaves the frame at most half a pixel off centre.
    const Tile whole{(rgb.cols - side) / 2, (rgb.rows - side) / 2, side};
    Expected<void> added = add(detectInSquare(front_, kFrontInputSide, rgb, whole, minScore));
    if (!added) return added.failure();
    return boxes;
  });
}

// The score limit applies before merging, so boxes under `minScore` have no part in placing a
// face.
Expected<std::vector<ScoredBox>> FaceDetector::detect(const cv::Mat& rgb, float minScore) {
  Expected<std::vector<ScoredBox>> boxes = detectAll(rgb, minScore);
  if (!boxes) return boxes.failure();
  return mergeOverlapping(std::move(*boxes), kMergeOverlap);
}

Expected<std::vector<ScoredBox>> FaceDetector::detectAnyPose(const cv::Mat& rgb, float minScore) {
  return catchingOpenCv([&]() -> Expected<std::vector<ScoredBox>> {
    constexpr int kLargestStride = 64;
    // Frame pixels per input pixel: 6 for a frame 1920 wide, below 1 for a picture smaller than
    // the input, which is enlarged.
    const double scale = static_cast<double>(std::max(rgb.cols, rgb.rows)) / kPoseInputSide;
    const int width = std::max(1, static_cast<int>(std::lround(rgb.cols / scale)));
    const int height = std::max(1, static_cast<int>(std::lround(rgb.rows / scale)));
    // Rounds up to the next multiple of the stride: at 1920 × 1080 the scaled picture is 320 ×
    // 180, the width stays 320 and the height becomes (180 + 63) / 64 × 64 = 192.
    const int paddedWidth = (width + kLargestStride - 1) / kLargestStride * kLargestStride;
    const int paddedHeight = (height + kLargestStride - 1) / kLargestStride * kLargestStride;
    // The picture in the top left, black around it.
    poseInput_.create(paddedHeight, paddedWidth, CV_8UC3);
    poseInput_.setTo(cv::Scalar::all(0));
    // The target is a view that already has the right size, so for an 8-bit RGB picture the pixels
    // go straight into poseInput_ and not into a new buffer.
    cv::resize(rgb, poseInput_(cv::Rect(0, 0, width, height)), cv::Size(width, height), 0, 0,
               cv::INTER_LINEAR);
    static const InputWriter writer(kPoseFaceDetectorInput);
    // This model takes its channels as separate planes, unlike the interleaved BlazeFace input,
    // hence the plain vector and the shape with 3 ahead of the height.
    poseTensor_.resize(static_cast<std::size_t>(3 * paddedWidth * paddedHeight));
    writer.write(poseInput_, poseTensor_.data(), paddedWidth, paddedHeight);
    const onnx::InputTensor tensor{poseTensor_.data(), {1, 3, paddedHeight, paddedWidth}};
    Expected<std::vector<onnx::OutputTensor>> outputs = pose_.run({&tensor, 1});
    if (!outputs) return outputs.failure();
    // The priors, laid out again only when the input's size changes.
    if (posePriorsSize_ != cv::Size(paddedWidth, paddedHeight)) {
      posePriors_ = ultraFacePriors(paddedWidth, paddedHeight);
      // Set after the priors, so that the size never describes priors whose computation threw.
      posePriorsSize_ = cv::Size(paddedWidth, paddedHeight);
    }
    const auto anchors = static_cast<std::int64_t>(posePriors_.size());
    const auto& scores = (*outputs)[0];
    const auto& offsets = (*outputs)[1];
    // The decoder pairs output rows with priors, so both row counts must equal the number of
    // priors for this padded size.
    if (scores.shape() != std::vector<std::int64_t>{1, anchors, 2} ||
        offsets.shape() != std::vector<std::int64_t>{1, anchors, 4}) {
      return Failure{"unexpected outputs of the face detector for every pose"};
    }
    // The padding lies only to the right and below, so the scale alone leads back to frame pixels,
    // with no offset to take off.
    return decodeUltraFace(posePriors_, scores.values(), offsets.values(), paddedWidth,
                           paddedHeight, scale, minScore);
  });
}

// Runs BlazeFace once at the loose limit and derives both lists from that, rather than running the
// models again for each.
Expected<FaceDetector::Candidates> FaceDetector::candidates(const cv::Mat& rgb) {
  Expected<std::vector<ScoredBox>> boxes = detectAll(rgb, kLooseScore);
  if (!boxes) return boxes.failure();
  std::vector<ScoredBox> sure;
  for (const ScoredBox& box : *boxes) {
    if (box.score >= kMinScore) sure.push_back(box);
  }
  Candidates found;
  // Merged without the weaker boxes: of two boxes on one face scoring 0.8 and 0.4, only the first
  // shapes the entry in `faces`, while both go into `merged`.
  found.faces = mergeOverlapping(std::move(sure), kMergeOverlap);
  const std::vector<ScoredBox> merged = mergeOverlapping(std::move(*boxes), kMergeOverlap);
  for (const ScoredBox& box : merged) {
    // `merged` was built from the sure boxes too, so a face in `faces` can come up again here; the
    // caller has to skip those it already holds.
    if (box.score >= kDoubtfulScore) found.doubtful.push_back(box);
  }
  // Then UltraFace's faces where no BlazeFace box lies, for the face mesh to
  // confirm.
  Expected<std::vector<ScoredBox>> posed = detectAnyPose(rgb, kPoseScore);
  if (!posed) return posed.failure();
  for (const ScoredBox& box : mergeOverlapping(std::move(*posed), kMergeOverlap)) {
    // Compared with all merged boxes, even those scoring too low for `doubtful`.
    const bool seen = std::any_of(merged.begin(), merged.end(), [&](const ScoredBox& other) {
      return intersectionOverUnion(box, other) >= kMergeOverlap;
    });
    if (!seen) found.posed.push_back(box);
  }
  return found;
}

}  // namespace trimbay
