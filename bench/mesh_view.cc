// Draws what the face mesh saw of every face on the frames the tool would
// sample from a clip: each face's crop, 384 pixels wide, with its inner-lip
// points, the frame's time and the face's mouth and lip values, tiled into
// one PNG. For looking at why a mouth reads as it does.
//
//   mesh_view <clip> <out.png> [--fps 6] [--from s] [--to s] [--at s,s,...]
//
// --at takes the frames at those times (within 1 ms), as a report gives them,
// instead of sampling.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/face_step.h"
#include "bench_setup.h"
#include "engine/engine.h"
#include "engine/runtime/rgb_picture.h"
#include "report/round_thousandths.h"
#include "video/video_source.h"

using namespace trimbay;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mesh_view <clip> <out.png> [--fps n] [--from s] [--to s]\n");
    return 2;
  }
  double fps = 6, from = 0, to = 1e9;
  std::vector<double> at;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--fps") fps = std::stod(argv[i + 1]);
    if (option == "--from") from = std::stod(argv[i + 1]);
    if (option == "--to") to = std::stod(argv[i + 1]);
    if (option == "--at") {
      std::string list = argv[i + 1];
      for (std::size_t begin = 0; begin < list.size();) {
        std::size_t end = list.find(',', begin);
        if (end == std::string::npos) end = list.size();
        at.push_back(std::stod(list.substr(begin, end - begin)));
        begin = end + 1;
      }
    }
  }
  std::optional<FaceReader> reader = bench::loadFaceReader();
  VideoSource source;
  if (!reader || !bench::decodeWhole(source, argv[1], 640)) return 1;
  constexpr int kTile = 384;
  std::vector<cv::Mat> tiles;
  double nextSample = 0;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    const double t = frame->presentationTime;
    if (at.empty()) {
      if (!(nextSample <= t + kSameReportTime)) continue;
      nextSample = t + 1 / fps;
      if (t < from || t > to) continue;
    } else if (std::none_of(at.begin(), at.end(),
                            [&](double a) { return std::abs(a - t) < 0.001; })) {
      continue;
    }
    Expected<cv::Mat> rgb = uprightRgb(frame->picture, frame->rotation, frame->pixelAspect);
    if (!rgb) continue;
    Expected<std::vector<LocatedFace>> faces = reader->locate(*rgb);
    FaceTracks fresh;
    Expected<std::vector<FaceObservation>> observed = reader->faces(*rgb, fresh);
    if (!faces || !observed) continue;
    for (std::size_t i = 0; i < faces->size() && i < observed->size(); ++i) {
      const LocatedFace& face = (*faces)[i];
      cv::Mat crop, tile;
      FaceMesh::drawCrop(*rgb, face.crop, crop);
      cv::resize(crop, tile, cv::Size(kTile, kTile), 0, 0, cv::INTER_LINEAR);
      cv::cvtColor(tile, tile, cv::COLOR_RGB2BGR);
      const double scale = static_cast<double>(kTile) / FaceMesh::kInputSide;
      const FaceMesh::InnerLips lips = FaceMesh::innerLips(face.mesh);
      for (const std::vector<PixelPoint>* line : {&lips.upper, &lips.lower}) {
        for (const PixelPoint& p : *line) {
          cv::circle(tile, cv::Point2d(p.x * scale, p.y * scale), 2, cv::Scalar(0, 255, 0), -1);
        }
      }
      const Face record = faceRecord(frame->picture, (*observed)[i]);
      char label[96];
      std::snprintf(label, sizeof label, "t %.3f mouth %.3f lip %.3f", t, record.mouth, record.lip);
      cv::putText(tile, label, cv::Point(6, 22), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                  cv::Scalar(0, 255, 255), 2);
      tiles.push_back(tile);
    }
  }
  if (tiles.empty()) {
    std::fprintf(stderr, "no faces\n");
    return 1;
  }
  const int columns = 5;
  const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  cv::Mat sheet(rows * kTile, columns * kTile, CV_8UC3, cv::Scalar::all(0));
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    tiles[i].copyTo(sheet(cv::Rect(static_cast<int>(i % columns) * kTile,
                                   static_cast<int>(i / columns) * kTile, kTile, kTile)));
  }
  return cv::imwrite(argv[2], sheet) ? 0 : 1;
}
