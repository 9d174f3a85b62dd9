#include "engine/faces/face_reader.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "engine/faces/lip_opening.h"
#include "engine/runtime/pixel_boxes.h"

namespace trimbay {

namespace {

// The picture's pixels of a mesh's points drawn on `crop`.
std::vector<PixelPoint> inPicture(const std::vector<FaceMesh::Point>& points,
                                  const FaceCrop& crop) {
  std::vector<PixelPoint> pixels;
  pixels.reserve(points.size());
  for (const FaceMesh::Point& p : points) {
    pixels.push_back(pictureFromCrop(crop, FaceMesh::kInputSide, {p.x, p.y}));
  }
  return pixels;
}

// The crop a mesh drawn on `crop` places.
FaceCrop placedByMesh(const std::vector<FaceMesh::Point>& points, const FaceCrop& crop) {
  const std::vector<PixelPoint> pixels = inPicture(points, crop);
  return meshCrop(pixels, pixels[FaceMesh::kRightEyeCorner], pixels[FaceMesh::kLeftEyeCorner],
                  kMeshCropScale);
}

// The bounds of `pixels`, those for which `counts` holds.
template <typename Counts>
ScoredBox boundsOf(const std::vector<PixelPoint>& pixels, Counts counts) {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const PixelPoint& p : pixels) {
    if (!counts(p)) continue;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  ScoredBox box;
  box.left = left;
  box.top = top;
  box.width = right - left;
  box.height = bottom - top;
  return box;
}

// The bounds of a mesh's points in the picture.
ScoredBox meshBox(const std::vector<PixelPoint>& pixels) {
  return boundsOf(pixels, [](const PixelPoint&) { return true; });
}

// The bounds of the mesh's points in the picture above its nose tip, along
// the face's own axes: what the mouth and jaw do not move.
ScoredBox anchorBox(const std::vector<PixelPoint>& pixels) {
  const PixelPoint& r = pixels[FaceMesh::kRightEyeCorner];
  const PixelPoint& l = pixels[FaceMesh::kLeftEyeCorner];
  const double angle = std::atan2(l.y - r.y, l.x - r.x);
  const double c = std::cos(angle), s = std::sin(angle);
  const auto down = [&](const PixelPoint& p) { return -s * p.x + c * p.y; };
  const double nose = down(pixels[FaceMesh::kNoseTip]);
  return boundsOf(pixels, [&](const PixelPoint& p) { return down(p) <= nose; });
}

// `box` as offsets and sizes relative to `bounds`, into `track`.
void relateBox(const ScoredBox& box, const ScoredBox& bounds, FaceTrack& track) {
  track.confidence = box.score;
  if (!(bounds.width > 0 && bounds.height > 0)) return;
  track.boxLeft = (box.left - bounds.left) / bounds.width;
  track.boxTop = (box.top - bounds.top) / bounds.height;
  track.boxWidth = box.width / bounds.width;
  track.boxHeight = box.height / bounds.height;
}

// The box `track` relates to `bounds`, with its confidence.
ScoredBox relatedBox(const FaceTrack& track, const ScoredBox& bounds) {
  ScoredBox box;
  box.left = bounds.left + track.boxLeft * bounds.width;
  box.top = bounds.top + track.boxTop * bounds.height;
  box.width = track.boxWidth * bounds.width;
  box.height = track.boxHeight * bounds.height;
  box.score = track.confidence;
  return box;
}

// Where to look for a face on the next frame, from its mesh here (`pixels`,
// and `anchor`, their bounds the mouth does not move): the square the
// detector's box would give, around the box `track` relates to the anchor,
// turned by the mesh's eyes. So a face followed is framed as a
// face detected is, and the mesh reads it alike.
void lookNextAround(const std::vector<PixelPoint>& pixels, const ScoredBox& anchor,
                    FaceTrack& track) {
  ScoredBox box = relatedBox(track, anchor);
  // The detector gives the eyes' centres: midway between their corners.
  auto between = [&](int a, int b) {
    return PixelPoint{(pixels[a].x + pixels[b].x) / 2, (pixels[a].y + pixels[b].y) / 2};
  };
  box.rightEye = between(FaceMesh::kRightEyeCorner, FaceMesh::kRightEyeInnerCorner);
  box.leftEye = between(FaceMesh::kLeftEyeCorner, FaceMesh::kLeftEyeInnerCorner);
  const FaceCrop look = faceCrop(box);
  track.centreX = look.centre.x;
  track.centreY = look.centre.y;
  track.side = look.side;
  track.angle = look.angle;
}

// Whether `bounds` lie on a face already kept, whose mesh had `kept`; if not,
// they are kept.
bool keptBefore(std::vector<ScoredBox>& kept, const ScoredBox& bounds) {
  const bool seen = std::any_of(kept.begin(), kept.end(), [&](const ScoredBox& b) {
    return intersectionOverUnion(b, bounds) >= FaceReader::kSameFaceOverlap;
  });
  if (!seen) kept.push_back(bounds);
  return seen;
}

// How grainy the middle of `crop` is: the deviation, in levels, of its
// luma from the luma softened by a Gaussian of 1.5 pixels. About 1.5 on a
// clean or blurred face, 7 to 9 with grain of 6 levels, 12 to 15 with 12.
double grainAround(const cv::Mat& rgb, const FaceCrop& crop) {
  const int side = static_cast<int>(crop.side * 2 / 3);
  const cv::Rect middle = cv::Rect(static_cast<int>(crop.centre.x) - side / 2,
                                   static_cast<int>(crop.centre.y) - side / 2, side, side) &
                          cv::Rect(0, 0, rgb.cols, rgb.rows);
  if (middle.width < 3 || middle.height < 3) return 0;
  cv::Mat grey, soft;
  cv::cvtColor(rgb(middle), grey, cv::COLOR_RGB2GRAY);
  grey.convertTo(grey, CV_32F);
  cv::GaussianBlur(grey, soft, cv::Size(0, 0), 1.5);
  cv::Scalar mean, deviation;
  cv::meanStdDev(grey - soft, mean, deviation);
  return deviation[0];
}

}  // namespace

Expected<std::optional<FaceReader::Measured>> FaceReader::measure(const cv::Mat& rgb,
                                                                  const FaceCrop& crop,
                                                                  float minPresence) {
  // The first mesh tells whether there is a face at all (not a cat, a
  // headlight, a cup). It places the second, a tighter crop that fits the
  // face far better when the first sits off the face or the head leans;
  // there the attention mesh gives the face's lips. On a small face that crop
  // is too blurred for the presence score, so only the first one's counts.
  Expected<FaceMesh::Result> first = mesh_.run(rgb, crop);
  if (!first) return first.failure();
  if (!(first->presence >= minPresence) && crop.side < kSoftenedBelow &&
      grainAround(rgb, crop) >= kGrain) {
    // A small face in grain: the mesh is surer of it softened.
    first = mesh_.run(rgb, crop, kSoftening);
    if (!first) return first.failure();
  }
  if (!(first->presence >= minPresence)) return std::optional<Measured>();
  const FaceCrop tight = placedByMesh(first->points, crop);
  Expected<FaceMesh::Result> second = lipMesh_.run(rgb, tight);
  if (!second) return second.failure();
  std::vector<PixelPoint> pixels = inPicture(second->points, tight);
  const ScoredBox bounds = meshBox(pixels);
  const ScoredBox anchor = anchorBox(pixels);
  return std::optional<Measured>(
      Measured{tight, std::move(*second), std::move(pixels), bounds, anchor});
}

Expected<std::optional<FaceReader::Measured>> FaceReader::measureDoubtful(const cv::Mat& rgb,
                                                                          const ScoredBox& box) {
  const float minPresence =
      box.score >= FaceDetector::kMinScore ? kMinDoubtfulPresence : kMinLowScorePresence;
  FaceCrop crop = faceCrop(box);
  Expected<std::optional<Measured>> measured = measure(rgb, crop, minPresence);
  if (!measured || *measured || crop.angle == 0) return measured;
  crop.angle = 0;
  return measure(rgb, crop, minPresence);
}

Expected<std::vector<LocatedFace>> FaceReader::locate(const cv::Mat& rgb) {
  Expected<FaceDetector::Candidates> boxes = detector_.candidates(rgb);
  if (!boxes) return boxes.failure();
  std::vector<LocatedFace> faces;
  std::vector<ScoredBox> meshBounds;  // of the faces kept, in picture pixels
  auto keep = [&](const ScoredBox& box, Measured& face) {
    // A second box on a face already kept: its mesh lies on the same face.
    if (keptBefore(meshBounds, face.bounds)) return;
    FaceTrack next;
    relateBox(box, face.anchor, next);
    lookNextAround(face.pixels, face.anchor, next);
    faces.push_back({box, face.crop, std::move(face.mesh), next});
  };
  for (const ScoredBox& box : boxes->faces) {
    // The first mesh is placed by the detector's box and eyes, with room
    // around the face.
    Expected<std::optional<Measured>> measured = measure(rgb, faceCrop(box));
    if (!measured) return measured.failure();
    if (*measured) keep(box, **measured);
  }
  // Then the faces the detector is unsure of, but for those on a face kept:
  // over it, or a part of it (an eye of a close-up).
  auto onAFace = [&](const ScoredBox& box, const ScoredBox& bounds) {
    return std::any_of(faces.begin(), faces.end(),
                       [&](const LocatedFace& face) {
                         return partCovered(box, face.box) >= kSameFaceOverlap;
                       }) ||
           std::any_of(meshBounds.begin(), meshBounds.end(), [&](const ScoredBox& kept) {
             return partCovered(bounds, kept) >= kSameFaceOverlap;
           });
  };
  for (const ScoredBox& box : boxes->doubtful) {
    if (onAFace(box, box)) continue;
    Expected<std::optional<Measured>> measured = measureDoubtful(rgb, box);
    if (!measured) return measured.failure();
    if (*measured && !onAFace(box, (*measured)->bounds)) keep(box, **measured);
  }
  // Last, the faces only the detector for every pose finds: upright, with no
  // eyes to turn them by, and the mesh as sure as for BlazeFace's least boxes
  // (kMinLowScorePresence).
  // Its boxes are looser: one whose centre, or whose mesh's centre, lies on
  // a face kept is a second box on that face.
  auto centredOnAFace = [&](const ScoredBox& box) {
    const double x = box.left + box.width / 2, y = box.top + box.height / 2;
    auto holds = [&](const ScoredBox& b) {
      return x >= b.left && x <= b.left + b.width && y >= b.top && y <= b.top + b.height;
    };
    return std::any_of(faces.begin(), faces.end(),
                       [&](const LocatedFace& face) { return holds(face.box); }) ||
           std::any_of(meshBounds.begin(), meshBounds.end(), holds);
  };
  for (const ScoredBox& box : boxes->posed) {
    if (onAFace(box, box) || centredOnAFace(box)) continue;
    Expected<std::optional<Measured>> measured = measure(rgb, faceCrop(box), kMinLowScorePresence);
    if (!measured) return measured.failure();
    if (*measured && !onAFace(box, (*measured)->bounds) && !centredOnAFace((*measured)->bounds)) {
      keep(box, **measured);
    }
  }
  return faces;
}

Expected<std::optional<std::vector<LocatedFace>>> FaceReader::follow(
    const cv::Mat& rgb, const std::vector<FaceTrack>& tracks) {
  std::vector<LocatedFace> faces;
  std::vector<ScoredBox> meshBounds;
  for (const FaceTrack& track : tracks) {
    // As on a detected face, the first mesh where the face was tells whether
    // it is still there.
    Expected<std::optional<Measured>> measured =
        measure(rgb, FaceCrop{{track.centreX, track.centreY}, track.side, track.angle});
    if (!measured) return measured.failure();
    if (!*measured) return std::optional<std::vector<LocatedFace>>();
    Measured& face = **measured;
    if (keptBefore(meshBounds, face.bounds)) continue;
    FaceTrack next = track;
    lookNextAround(face.pixels, face.anchor, next);
    faces.push_back({relatedBox(track, face.anchor), face.crop, std::move(face.mesh), next});
  }
  return std::optional<std::vector<LocatedFace>>(std::move(faces));
}

Expected<std::vector<FaceObservation>> FaceReader::faces(const cv::Mat& rgb, FaceTracks& tracks) {
  std::optional<std::vector<LocatedFace>> located;
  if (tracks.started) {
    Expected<std::optional<std::vector<LocatedFace>>> followed = follow(rgb, tracks.faces);
    if (!followed) {
      tracks = {};
      return followed.failure();
    }
    located = std::move(*followed);
  }
  if (!located) {
    Expected<std::vector<LocatedFace>> detected = locate(rgb);
    if (!detected) {
      tracks = {};
      return detected.failure();
    }
    located = std::move(*detected);
  }
  tracks.started = true;
  tracks.faces.clear();
  std::vector<FaceObservation> faces;
  for (const LocatedFace& found : *located) {
    tracks.faces.push_back(found.next);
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

}  // namespace trimbay
