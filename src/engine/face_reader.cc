#include "engine/face_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/lip_opening.h"
#include "engine/pixel_boxes.h"

namespace trimbay {

namespace {

// The crop a mesh drawn on `crop` places.
FaceCrop placedByMesh(const std::vector<FaceMesh::Point>& points, const FaceCrop& crop) {
  std::vector<PixelPoint> inPicture;
  inPicture.reserve(points.size());
  for (const FaceMesh::Point& p : points) {
    inPicture.push_back(pictureFromCrop(crop, FaceMesh::kInputSide, {p.x, p.y}));
  }
  return meshCrop(inPicture, inPicture[FaceMesh::kRightEyeCorner],
                  inPicture[FaceMesh::kLeftEyeCorner], kMeshCropScale);
}

// The bounds in the picture of a mesh's points.
ScoredBox meshBox(const std::vector<FaceMesh::Point>& points, const FaceCrop& crop) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const FaceMesh::Point& p : points) {
    const PixelPoint at = pictureFromCrop(crop, FaceMesh::kInputSide, {p.x, p.y});
    left = std::min(left, at.x);
    right = std::max(right, at.x);
    top = std::min(top, at.y);
    bottom = std::max(bottom, at.y);
  }
  ScoredBox box;
  box.left = left;
  box.top = top;
  box.width = right - left;
  box.height = bottom - top;
  return box;
}

}  // namespace

Expected<std::vector<LocatedFace>> FaceReader::locate(const cv::Mat& rgb) {
  Expected<std::vector<ScoredBox>> boxes = detector_.detect(rgb);
  if (!boxes) return boxes.failure();
  std::vector<LocatedFace> faces;
  std::vector<ScoredBox> meshBounds;  // of the faces kept, in picture pixels
  for (const ScoredBox& box : *boxes) {
    // The first mesh is placed by the detector's box and eyes, with room
    // around the face: it tells whether there is a face at all (not a cat, a
    // headlight, a cup). It places the second, a tighter crop that fits the
    // face far better when the box sits off the face or the head leans; there
    // the attention mesh gives the face's lips. On a small face that crop is
    // too blurred for the presence score, so only the first one's counts.
    FaceCrop crop = faceCrop(box);
    Expected<FaceMesh::Result> mesh = mesh_.run(rgb, crop);
    if (!mesh) return mesh.failure();
    if (!(mesh->presence >= kMinFacePresence)) continue;
    crop = placedByMesh(mesh->points, crop);
    mesh = lipMesh_.run(rgb, crop);
    if (!mesh) return mesh.failure();
    // A second box on a face already kept: its mesh lies on the same face.
    const ScoredBox bounds = meshBox(mesh->points, crop);
    const bool seen = std::any_of(meshBounds.begin(), meshBounds.end(), [&](const ScoredBox& b) {
      return intersectionOverUnion(b, bounds) >= kSameFaceOverlap;
    });
    if (seen) continue;
    meshBounds.push_back(bounds);
    faces.push_back({box, crop, std::move(*mesh)});
  }
  return faces;
}

Expected<std::vector<FaceObservation>> FaceReader::faces(const cv::Mat& rgb) {
  Expected<std::vector<LocatedFace>> located = locate(rgb);
  if (!located) return located.failure();
  std::vector<FaceObservation> faces;
  for (const LocatedFace& found : *located) {
    // The crop is upright for the face, so the opening is laid out in the
    // face's own axes.
    const FaceMesh::InnerLips inner = FaceMesh::innerLips(found.mesh);
    const std::vector<PixelPoint> lips = lipOpening(inner.upper, inner.lower);
    const ScoredBox& box = found.box;
    FaceObservation face;
    face.boundingBox =
        normalizedBox(cv::Rect2d(box.left, box.top, box.width, box.height), rgb.size());
    face.confidence = box.score;
    face.landmarks = FaceLandmarks{pointsInFaceBox(lips, found.crop, FaceMesh::kInputSide, box)};
    faces.push_back(std::move(face));
  }
  return faces;
}

FaceReaders::Borrowed FaceReaders::borrow() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (idle_.size() == 1) {
    // The last idle reader stays, so that new ones can be made from it.
    return Borrowed(*this, std::make_unique<FaceReader>(idle_.back()->forAnotherThread()));
  }
  std::unique_ptr<FaceReader> reader = std::move(idle_.back());
  idle_.pop_back();
  return Borrowed(*this, std::move(reader));
}

void FaceReaders::giveBack(std::unique_ptr<FaceReader> reader) {
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(reader));
}

}  // namespace trimbay
