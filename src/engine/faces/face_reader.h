// The face part of the engine for one thread: the shared face models, with
// buffers of its own. Faces are found by the BlazeFace detectors, each
// confirmed by the 468-point face mesh and given its inner lips by the
// attention mesh.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "base/failure.h"
#include "engine/faces/blazeface_decoding.h"
#include "engine/faces/face_crop.h"
#include "engine/faces/face_detector.h"
#include "engine/faces/face_mesh.h"
#include "engine/runtime/reader_pool.h"

namespace trimbay {

// What the face step builds its observations from: each face's box (the
// detector's, or on a frame where the face was followed, that box carried
// along by the mesh), the crop its mesh was drawn on, that mesh, and where to
// look for the face on the next frame.
struct LocatedFace {
  ScoredBox box;
  FaceCrop crop;
  FaceMesh::Result mesh;
  FaceTrack next;
};

// One thread at a time: the models are shared, the buffers are not.
class FaceReader {
 public:
  // The face mesh's presence score a detected face must reach.
  static constexpr float kMinFacePresence = 0.5f;
  // The presence a doubtful face (FaceDetector::Candidates) must reach: one
  // whose best box scores kMinScore, and one that scores less. The mesh
  // gives faces seen from the side a high presence where the detector is
  // unsure; over a cat or a pattern it rarely goes this high.
  static constexpr float kMinDoubtfulPresence = 0.9f;
  static constexpr float kMinLowScorePresence = 0.97f;
  // Two faces whose meshes overlap this much are one face seen twice.
  static constexpr double kSameFaceOverlap = 0.5;
  // A face whose first crop is smaller than this (in picture pixels: a face
  // of about 70), of which the mesh is not sure, in grain of at least kGrain
  // (see grainAround), is looked at once more softened by a Gaussian of
  // kSoftening (in the mesh's 192 pixels): grain on a small face upscaled to
  // the mesh's input hides the face from it.
  static constexpr double kSoftenedBelow = 110;
  static constexpr double kGrain = 4;
  static constexpr double kSoftening = 4;

  // `mesh` is the plain face mesh, `lipMesh` the attention mesh.
  FaceReader(FaceDetector detector, FaceMesh mesh, FaceMesh lipMesh)
      : detector_(std::move(detector)), mesh_(std::move(mesh)), lipMesh_(std::move(lipMesh)) {}

  // Another reader of the same models, for another thread.
  FaceReader forAnotherThread() const {
    return FaceReader(detector_.forAnotherThread(), mesh_.forAnotherThread(),
                      lipMesh_.forAnotherThread());
  }

  // The faces of an RGB picture with their inner lips, best first: what the
  // detectors find and the face mesh confirms, one for each face; or, for a
  // stretch already started, the faces of `tracks` followed (see
  // FrameVision::faces). `tracks` is left holding this picture's faces, or,
  // after a failure, starts afresh.
  Expected<std::vector<FaceObservation>> faces(const cv::Mat& rgb, FaceTracks& tracks);
  Expected<std::vector<FaceObservation>> faces(const cv::Mat& rgb) {
    FaceTracks fresh;
    return faces(rgb, fresh);
  }
  // What the detectors find and the face mesh confirms.
  Expected<std::vector<LocatedFace>> locate(const cv::Mat& rgb);
  // Each face of `tracks` looked for where it was; nothing when one is lost
  // (its mesh's presence falls below kMinFacePresence). Two tracks that come
  // onto one face give it once.
  Expected<std::optional<std::vector<LocatedFace>>> follow(const cv::Mat& rgb,
                                                           const std::vector<FaceTrack>& tracks);

 private:
  // A face measured where `crop` looks: the crop its second mesh was drawn
  // on, that mesh, and its bounds in the picture.
  struct Measured {
    FaceCrop crop;
    FaceMesh::Result mesh;
    std::vector<PixelPoint> pixels;  // the mesh's points in the picture
    ScoredBox bounds;                // their bounds
    ScoredBox anchor;                // the bounds of those the mouth and jaw do not move
  };
  // Both meshes where `crop` looks; nothing when the first finds no face
  // (its presence is below `minPresence`).
  Expected<std::optional<Measured>> measure(const cv::Mat& rgb, const FaceCrop& crop,
                                            float minPresence = kMinFacePresence);
  // A doubtful face measured where its box looks, or upright there: its
  // eyes, placed for a face seen from the side, may turn the crop wrongly.
  Expected<std::optional<Measured>> measureDoubtful(const cv::Mat& rgb, const ScoredBox& box);

  FaceDetector detector_;
  FaceMesh mesh_;
  FaceMesh lipMesh_;
};

// Face readers for any number of threads at once.
using FaceReaders = ReaderPool<FaceReader>;

}  // namespace trimbay
