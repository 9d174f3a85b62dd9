/*
 * Cuts a face out of the picture as a small upright square, runs the mesh model on it and returns
 * the points in that square's pixels. run draws the crop and passes it to runOnCrop, which also
 * takes crops drawn elsewhere. Both write to member buffers, so calls on one mesh must not
 * overlap.
 */
#include "engine/face_mesh.h"

#include <opencv2/imgproc.hpp>

#include "engine/opencv_errors.h"

namespace trimbay {

Expected<FaceMesh> FaceMesh::load(std::shared_ptr<onnx::Runtime> runtime,
                                  const std::string& modelPath) {
  Expected<onnx::Session> session =
      onnx::Session::open(std::move(runtime), modelPath, 1, 2, "face mesh");
  if (!session) return session.failure();
  return FaceMesh(std::move(*session));
}

void FaceMesh::drawCrop(const cv::Mat& rgb, const FaceCrop& crop, cv::Mat& drawn) {
  // The matrix leads from crop pixels to picture pixels, which is the direction WARP_INVERSE_MAP
  // expects; without the flag OpenCV would invert it first.
  cv::warpAffine(rgb, drawn, cv::Mat(cropPixelsToPicture(crop, kInputSide)),
                 cv::Size(kInputSide, kInputSide), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                 cv::BORDER_CONSTANT, cv::Scalar::all(0));
}

Expected<FaceMesh::Result> FaceMesh::run(const cv::Mat& rgb, const FaceCrop& crop) {
  Expected<void> drawn = catchingOpenCv([&]() -> Expected<void> {
    drawCrop(rgb, crop, crop_);
    return {};
  });
  if (!drawn) return drawn.failure();
  return runOnCrop(crop_);
}

Expected<FaceMesh::Result> FaceMesh::runOnCrop(const cv::Mat& crop) {
  // Checked because the tensor below states a fixed shape over a raw pointer: a smaller crop would
  // have the model read past the buffer.
  if (crop.type() != CV_8UC3 || crop.rows != kInputSide || crop.cols != kInputSide) {
    return Failure{"face mesh: the crop is not 192 x 192 RGB"};
  }
  Expected<void> converted = catchingOpenCv([&]() -> Expected<void> {
    crop.convertTo(input_, CV_32FC3, 1.0 / 255.0);  // NHWC, RGB, [0, 1]
    return {};
  });
  if (!converted) return converted.failure();
  const onnx::InputTensor tensor{input_.ptr<float>(), {1, kInputSide, kInputSide, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();
  std::span<const float> points = (*outputs)[0].values();
  std::span<const float> presence = (*outputs)[1].values();
  // The outputs are taken by position, and their sizes confirm it: 1404 values for the points, one
  // for the presence.
  if (points.size() != 3 * kPoints || presence.size() != 1) {
    return Failure{"unexpected face mesh outputs"};
  }
  Result result;
  result.points.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // Each point is three values in a row, so point 2 is at 6, 7 and 8.
    result.points.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  }
  // Passed on as it is; the caller decides how much presence is enough.
  result.presence = presence[0];
  return result;
}

}  // namespace trimbay
