/*
 * Finds faces by running the model on square tiles of the frame and merging what the tiles give.
 * For each tile the picture is scaled to the model's input, both output heads are decoded, and the
 * boxes are moved from tile to frame pixels. The scaled pictures are kept in member buffers that
 * each tile overwrites, so one detector serves one thread at a time.
 */
#include "engine/face_detector.h"

#include <optional>

#include <opencv2/imgproc.hpp>

#include "engine/opencv_errors.h"

namespace trimbay {

namespace {

// The head whose outputs have `anchors` rows, found by shape.
std::optional<BlazeFaceHead> findHead(const std::vector<onnx::OutputTensor>& outputs, int cells,
                                      int anchorsPerCell) {
  // 16 x 16 cells with 2 anchors make 512 rows and 8 x 8 cells with 6 make 384, so the row count
  // tells the heads apart whatever order the outputs come in.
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
  // The head only views the tensors' values, so `outputs` must outlive it.
  return BlazeFaceHead{cells, anchorsPerCell, scores->values(), regressors->values()};
}

}  // namespace

Expected<FaceDetector> FaceDetector::load(std::shared_ptr<onnx::Runtime> runtime,
                                          const std::string& modelPath) {
  Expected<onnx::Session> session =
      onnx::Session::open(std::move(runtime), modelPath, 1, 4, "face detection");
  if (!session) return session.failure();
  return FaceDetector(std::move(*session));
}

Expected<std::vector<ScoredBox>> FaceDetector::detectInTile(const cv::Mat& rgb, const Tile& tile) {
  // A view into the frame, not a copy. The tile must lie wholly inside the frame, or OpenCV
  // throws.
  const cv::Mat square = rgb(cv::Rect(tile.x, tile.y, tile.side, tile.side));
  const cv::Size inputSize(kBlazeFaceInputSide, kBlazeFaceInputSide);
  // Bilinear, as the model was trained; area averaging lifts borderline
  // non-faces (a cat's face) over the threshold.
  cv::resize(square, resized_, inputSize, 0, 0, cv::INTER_LINEAR);
  // NHWC, RGB, scaled to [−1, 1].
  resized_.convertTo(input_, CV_32FC3, 1.0 / 127.5, -1.0);

  // The tensor is given a pointer into input_, which must stay untouched until the run is over.
  const onnx::InputTensor tensor{input_.ptr<float>(),
                                 {1, kBlazeFaceInputSide, kBlazeFaceInputSide, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();

  std::vector<ScoredBox> boxes;
  for (auto [cells, anchorsPerCell] : {std::pair{16, 2}, std::pair{8, 6}}) {
    std::optional<BlazeFaceHead> head = findHead(*outputs, cells, anchorsPerCell);
    // A missing head fails the whole call, since going on with the other would silently lose the
    // faces it finds.
    if (!head) return Failure{"unexpected face detector outputs"};
    for (ScoredBox box : decodeBlazeFace(*head, tile.side, kMinScore)) {
      // Decoded boxes count from the tile's corner: left 50 in the tile at x = 280 is 330 in the
      // frame.
      box.left += tile.x;
      box.top += tile.y;
      boxes.push_back(box);
    }
  }
  return boxes;
}

Expected<std::vector<ScoredBox>> FaceDetector::detect(const cv::Mat& rgb) {
  // OpenCV reports errors by throwing, so the whole loop runs inside the wrapper. A frame with no
  // area gives no tiles, and so an empty list rather than a failure.
  return catchingOpenCv([&]() -> Expected<std::vector<ScoredBox>> {
    std::vector<ScoredBox> candidates;
    for (const Tile& tile : squareTiles(rgb.cols, rgb.rows)) {
      Expected<std::vector<ScoredBox>> boxes = detectInTile(rgb, tile);
      if (!boxes) return boxes.failure();
      candidates.insert(candidates.end(), boxes->begin(), boxes->end());
    }
    // Tiles overlap, so a face in the shared strip is found once in each; merging makes it one.
    return mergeOverlapping(std::move(candidates), kMergeOverlap);
  });
}

}  // namespace trimbay
