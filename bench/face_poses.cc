// How the face detector and the face mesh score faces the tool misses, and
// what they score where there is no face: for choosing a rule that finds
// faces seen from the side without finding faces that are not there.
//
//   face_poses <list> [--height px] [--low score] [--background image] [--grain levels]
//              [--mirror 1]
//
// Each line of <list> is "face <image>" or "none <image>". A face image is
// scaled to the height given (default 160) and put in the middle of a
// 640 × 360 picture over the background (default mid grey); a picture
// without a face fills the whole picture. For each image one line: what the
// tool finds there now, then every box the detector scores at least --low
// (default 0.3), with the presence the face mesh gives it:
//
//   <kind> <image> found=<faces> boxes=<score>:<presence>,...
//
// For a face image only the boxes on the face count.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/faces/face_crop.h"
#include "engine/faces/face_detector.h"
#include "engine/faces/face_mesh.h"
#include "engine/faces/face_reader.h"
#include "engine/runtime/model_paths.h"
#include "engine/runtime/onnx_runtime.h"

using namespace trimbay;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// `image` scaled to cover the picture, or to `height` in the middle of it.
cv::Mat picture(const cv::Mat& image, const cv::Mat& background, int height, cv::Rect& placed) {
  cv::Mat out;
  if (height <= 0) {
    const double scale = std::max(static_cast<double>(kWidth) / image.cols,
                                  static_cast<double>(kHeight) / image.rows);
    cv::resize(image, out, cv::Size(), scale, scale, cv::INTER_AREA);
    out = out(cv::Rect((out.cols - kWidth) / 2, (out.rows - kHeight) / 2, kWidth, kHeight)).clone();
    placed = cv::Rect(0, 0, kWidth, kHeight);
    return out;
  }
  out = background.clone();
  cv::Mat scaled;
  const double scale = static_cast<double>(height) / image.rows;
  cv::resize(image, scaled, cv::Size(), scale, scale,
             scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  scaled = scaled(cv::Rect(0, 0, std::min(scaled.cols, kWidth), std::min(scaled.rows, kHeight)));
  placed =
      cv::Rect((kWidth - scaled.cols) / 2, (kHeight - scaled.rows) / 2, scaled.cols, scaled.rows);
  scaled.copyTo(out(placed));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: face_poses <list> [--height px] [--low score] [--background image]\n");
    return 2;
  }
  int height = 160;
  float low = 0.3f;
  std::string backgroundPath;
  double grain = 0;
  bool mirror = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--height") height = std::stoi(argv[i + 1]);
    if (option == "--low") low = std::stof(argv[i + 1]);
    if (option == "--background") backgroundPath = argv[i + 1];
    if (option == "--grain") grain = std::stod(argv[i + 1]);
    if (option == "--mirror") mirror = std::stoi(argv[i + 1]) != 0;
  }
  const ModelPaths paths = installedModelPaths();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return std::fprintf(stderr, "%s\n", runtime.failure().message.c_str()), 1;
  Expected<FaceDetector> detector = FaceDetector::load(
      *runtime, paths.faceDetector, paths.closeUpFaceDetector, paths.poseFaceDetector);
  Expected<FaceMesh> mesh = FaceMesh::load(*runtime, paths.faceMesh);
  Expected<FaceMesh> lipMesh =
      FaceMesh::load(*runtime, paths.lipFaceMesh, FaceMesh::Model::refinedLips);
  if (!detector || !mesh || !lipMesh) return std::fprintf(stderr, "cannot load models\n"), 1;
  FaceDetector lowDetector = detector->forAnotherThread();
  FaceMesh presence = mesh->forAnotherThread();
  FaceReader reader(std::move(*detector), std::move(*mesh), std::move(*lipMesh));

  cv::Mat background(kHeight, kWidth, CV_8UC3, cv::Scalar::all(110));
  if (!backgroundPath.empty()) {
    cv::Rect unused;
    cv::Mat bgr = cv::imread(backgroundPath, cv::IMREAD_COLOR);
    if (bgr.empty()) return std::fprintf(stderr, "cannot read %s\n", backgroundPath.c_str()), 1;
    cv::cvtColor(bgr, bgr, cv::COLOR_BGR2RGB);
    background = picture(bgr, background, 0, unused);
  }

  std::ifstream list(argv[1]);
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string kind, path;
    if (!(fields >> kind >> path)) continue;
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    if (bgr.empty()) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      continue;
    }
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    cv::Rect placed;
    cv::Mat frame = picture(rgb, background, kind == "face" ? height : 0, placed);
    if (mirror) cv::flip(frame, frame, 1);
    if (grain > 0) {
      cv::Mat grey, noise(frame.size(), CV_16S);
      cv::cvtColor(frame, grey, cv::COLOR_RGB2GRAY);
      cv::GaussianBlur(grey, grey, cv::Size(0, 0), 0.8);
      cv::theRNG().state = 1;
      cv::randn(noise, 0, grain);
      grey.convertTo(grey, CV_16S);
      grey += noise;
      grey.convertTo(grey, CV_8U);
      cv::cvtColor(grey, frame, cv::COLOR_GRAY2RGB);
    }
    // A box is on the face when its centre lies on the pasted image.
    auto onFace = [&](double left, double top, double width, double heightOf) {
      return placed.contains(
          cv::Point(static_cast<int>(left + width / 2), static_cast<int>(top + heightOf / 2)));
    };
    Expected<std::vector<LocatedFace>> found = reader.locate(frame);
    if (!found) return std::fprintf(stderr, "%s\n", found.failure().message.c_str()), 1;
    const auto faces = std::count_if(found->begin(), found->end(), [&](const LocatedFace& f) {
      return onFace(f.box.left, f.box.top, f.box.width, f.box.height);
    });
    std::string boxes;
    Expected<std::vector<ScoredBox>> candidates = lowDetector.detect(frame, low);
    if (!candidates) return std::fprintf(stderr, "%s\n", candidates.failure().message.c_str()), 1;
    for (const ScoredBox& box : *candidates) {
      if (kind == "face" && !onFace(box.left, box.top, box.width, box.height)) continue;
      const FaceCrop crop = faceCrop(box);
      Expected<FaceMesh::Result> measured = presence.run(frame, crop);
      if (!measured) return std::fprintf(stderr, "%s\n", measured.failure().message.c_str()), 1;
      FaceCrop upright = crop;
      upright.angle = 0;
      Expected<FaceMesh::Result> measuredUpright = presence.run(frame, upright);
      if (!measuredUpright) return 1;
      char entry[96];
      std::snprintf(entry, sizeof entry, "%s%.3f:%.3f:%.0f:%.3f:%.0f", boxes.empty() ? "" : ",",
                    box.score, measured->presence, box.width, measuredUpright->presence,
                    crop.angle * 180 / 3.14159265);
      boxes += entry;
    }
    std::string strict;
    Expected<std::vector<ScoredBox>> kept = lowDetector.detect(frame);
    if (!kept) return 1;
    for (const ScoredBox& box : *kept) {
      if (kind == "face" && !onFace(box.left, box.top, box.width, box.height)) continue;
      Expected<FaceMesh::Result> measured = presence.run(frame, faceCrop(box));
      if (!measured) return 1;
      char entry[64];
      std::snprintf(entry, sizeof entry, "%s%.3f:%.3f:%.0f:%.0f", strict.empty() ? "" : ",",
                    box.score, measured->presence, box.width,
                    faceCrop(box).angle * 180 / 3.14159265);
      strict += entry;
    }
    std::printf("%s %s found=%ld boxes=%s strict=%s\n", kind.c_str(), path.c_str(),
                static_cast<long>(faces), boxes.c_str(), strict.c_str());
    std::fflush(stdout);
  }
  return 0;
}
