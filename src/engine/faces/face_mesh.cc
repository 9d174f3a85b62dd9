/*
 * Reads the points of a face from a turned square of the picture. run draws the square into crop_,
 * blurs it on request and hands it to runOnCrop, which converts it into input_, runs the model and
 * checks the output sizes before unpacking them. The points stay in crop pixels, so a caller needs
 * the same FaceCrop to take them back to the picture. Both buffers are overwritten by the next
 * run.
 */
#include "engine/faces/face_mesh.h"

#include <cmath>
#include <span>

#include <opencv2/imgproc.hpp>

#include "engine/runtime/model_input.h"
#include "engine/runtime/opencv_errors.h"

namespace trimbay {

Expected<FaceMesh> FaceMesh::load(std::shared_ptr<onnx::Runtime> runtime,
                                  const std::string& modelPath, Model model) {
  // The plain mesh gives its points and presence; the attention mesh its
  // points, its lips and presence.
  const std::size_t outputs = model == Model::plain ? 2 : 3;
  Expected<onnx::Session> session =
      onnx::Session::open(std::move(runtime), modelPath, 1, outputs, "face mesh");
  if (!session) return session.failure();
  FaceMesh mesh(std::move(*session), model);
  // Its outputs must be the points (and lips) and presence of a face: run once
  // on a black crop.
  if (!mesh.runOnCrop(cv::Mat(kInputSide, kInputSide, CV_8UC3, cv::Scalar::all(0)))) {
    return Failure{"cannot load model " + modelPath + ": not the face mesh model"};
  }
  return mesh;
}

FaceMesh::InnerLips FaceMesh::innerLips(const Result& mesh) {
  // Decided by the points present, not by the model, since this is static and sees only the
  // result. The two index sets belong to different lists and must not be mixed.
  const bool refined = mesh.lips.size() == kRefinedLipPoints;
  const std::vector<Point>& from = refined ? mesh.lips : mesh.points;
  auto line = [&](std::span<const int> indices) {
    std::vector<PixelPoint> points;
    points.reserve(indices.size());
    for (int index : indices) points.push_back({from[index].x, from[index].y});
    return points;
  };
  if (refined) return {line(kRefinedUpperInnerLip), line(kRefinedLowerInnerLip)};
  return {line(kUpperInnerLip), line(kLowerInnerLip)};
}

void FaceMesh::drawCrop(const cv::Mat& rgb, const FaceCrop& crop, cv::Mat& drawn) {
  // The matrix leads from crop pixels to picture pixels, which is the direction WARP_INVERSE_MAP
  // expects; without the flag OpenCV would invert it first.
  cv::warpAffine(rgb, drawn, cv::Mat(cropPixelsToPicture(crop, kInputSide)),
                 cv::Size(kInputSide, kInputSide), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                 cv::BORDER_CONSTANT, cv::Scalar::all(0));
}

Expected<FaceMesh::Result> FaceMesh::run(const cv::Mat& rgb, const FaceCrop& crop, double soften) {
  Expected<void> drawn = catchingOpenCv([&]() -> Expected<void> {
    drawCrop(rgb, crop, crop_);
    // Blurs after drawing, so `soften` is a deviation in crop pixels and acts alike on small and
    // large faces. The empty size lets OpenCV derive the kernel from it.
    if (soften > 0) cv::GaussianBlur(crop_, crop_, cv::Size(0, 0), soften);
    return {};
  });
  if (!drawn) return drawn.failure();
  return runOnCrop(crop_);
}

Expected<FaceMesh::Result> FaceMesh::runOnCrop(const cv::Mat& crop) {
  // Callers may pass their own crop, and the tensor below has a fixed shape, so other sizes and
  // types are turned away here.
  if (crop.type() != CV_8UC3 || crop.rows != kInputSide || crop.cols != kInputSide) {
    return Failure{"face mesh: the crop is not 192 x 192 RGB"};
  }
  Expected<void> converted = catchingOpenCv([&]() -> Expected<void> {
    static const InputWriter writer(kFaceMeshInput);
    input_.create(kInputSide, kInputSide, CV_32FC3);
    writer.write(crop, input_.ptr<float>(), kInputSide, kInputSide);
    return {};
  });
  if (!converted) return converted.failure();
  const onnx::InputTensor tensor{input_.ptr<float>(), {1, kInputSide, kInputSide, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();
  const bool refined = model_ == Model::refinedLips;
  std::span<const float> points = (*outputs)[0].values();
  std::span<const float> lips = refined ? (*outputs)[1].values() : std::span<const float>();
  // Presence comes last in both models: second in the plain mesh, third after the lips in the
  // attention mesh.
  std::span<const float> presence = outputs->back().values();
  // Guards the unchecked indexing below: 3 × 468 = 1404 values for the points, one for presence,
  // and 2 × 80 = 160 for the lips or none.
  if (points.size() != 3 * kPoints || presence.size() != 1 ||
      lips.size() != (refined ? 2 * kRefinedLipPoints : 0)) {
    return Failure{"unexpected face mesh outputs"};
  }
  Result result;
  result.points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    result.points.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  }
  // Lips come as x, y pairs without depth. For the plain mesh the span is empty and the list stays
  // so, which is how innerLips knows to use the face's points.
  for (std::size_t i = 0; i + 1 < lips.size(); i += 2) {
    result.lips.push_back({lips[i], lips[i + 1], 0});
  }
  // The attention mesh gives its presence as a logit.
  result.presence = refined ? 1 / (1 + std::exp(-presence[0])) : presence[0];
  return result;
}

}  // namespace trimbay
