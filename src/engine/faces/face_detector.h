// Face boxes from two BlazeFace models: the back-camera model (256 × 256) on
// overlapping square tiles, so that wide and tall frames are padded rather
// than stretched, for faces from about 30 pixels to half the frame's height;
// and the front-camera model (128 × 128) on the whole frame padded to a
// square, for close-ups up to a face larger than the frame's height. Both are
// trained on faces that look at the camera; UltraFace, trained on faces in
// every pose, adds the faces they miss (a face seen from the side) as
// doubtful ones.
#pragma once

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/faces/blazeface_decoding.h"
#include "engine/faces/ultraface_decoding.h"
#include "engine/runtime/onnx_runtime.h"

namespace trimbay {

class FaceDetector {
 public:
  // Faces scoring below this are dropped.
  static constexpr float kMinScore = 0.7f;
  // Boxes overlapping at least this much are one face.
  static constexpr double kMergeOverlap = 0.3;
  // A face seen from the side scores lower, and the few boxes over
  // kMinScore place its eyes poorly: boxes down to this score are merged
  // into doubtful faces, placed by all of them.
  static constexpr float kLooseScore = 0.3f;
  // Doubtful faces whose best box scores below this are dropped.
  static constexpr float kDoubtfulScore = 0.6f;
  // UltraFace's boxes of at least this face probability that no BlazeFace
  // box overlaps are candidates too.
  static constexpr float kPoseScore = 0.7f;
  // UltraFace's input: the picture's longer side scaled to this, each side
  // padded up to a multiple of its largest stride.
  static constexpr int kPoseInputSide = 320;

  // What the detectors find: the faces scoring at least kMinScore, as
  // detect() gives them, and the doubtful ones, best first.
  struct Candidates {
    std::vector<ScoredBox> faces;
    std::vector<ScoredBox> doubtful;
    std::vector<ScoredBox> posed;  // UltraFace's, where no BlazeFace box lies
  };

  static Expected<FaceDetector> load(std::shared_ptr<onnx::Runtime> runtime,
                                     const std::string& backModelPath,
                                     const std::string& frontModelPath,
                                     const std::string& poseModelPath);

  // One detector per thread: its buffers are its own. Another thread gets one
  // of its own from this, sharing the loaded models.
  FaceDetector forAnotherThread() const { return FaceDetector(back_, front_, pose_); }
  FaceDetector(FaceDetector&&) noexcept = default;
  FaceDetector& operator=(FaceDetector&&) noexcept = default;
  FaceDetector(const FaceDetector&) = delete;
  FaceDetector& operator=(const FaceDetector&) = delete;

  // The faces of an RGB frame scoring at least `minScore`, in frame pixels,
  // best first.
  Expected<std::vector<ScoredBox>> detect(const cv::Mat& rgb, float minScore = kMinScore);
  // The faces, and the doubtful faces, from one run of the detectors.
  Expected<Candidates> candidates(const cv::Mat& rgb);
  // UltraFace's boxes on the whole picture scoring at least `minScore`, in
  // frame pixels, not merged.
  Expected<std::vector<ScoredBox>> detectAnyPose(const cv::Mat& rgb, float minScore);

 private:
  FaceDetector(onnx::Session back, onnx::Session front, onnx::Session pose)
      : back_(std::move(back)), front_(std::move(front)), pose_(std::move(pose)) {}
  // The boxes one model finds in a square region of `rgb` (which may reach
  // past the picture: the rest is black), in frame pixels.
  // Every box of both models scoring at least `minScore`, not merged.
  Expected<std::vector<ScoredBox>> detectAll(const cv::Mat& rgb, float minScore);
  Expected<std::vector<ScoredBox>> detectInSquare(const onnx::Session& session, int inputSide,
                                                  const cv::Mat& rgb, const Tile& square,
                                                  float minScore);

  onnx::Session back_;
  onnx::Session front_;
  onnx::Session pose_;
  cv::Mat resized_;
  cv::Mat input_;
  cv::Mat poseInput_;  // the picture padded to UltraFace's input
  std::vector<float> poseTensor_;
  std::vector<UltraFacePrior> posePriors_;  // for an input of posePriorsSize_
  cv::Size posePriorsSize_;
};

}  // namespace trimbay
