// The face mesh on photographs: its input convention pinned by a golden crop,
// and the mouth measured in the face's own axes.
#include "engine/faces/face_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/face_step.h"
#include "engine/engine.h"
#include "engine/engine_frame.h"
#include "engine/runtime/onnx_runtime.h"
#include "support/built_models.h"
#include "support/picture_from_image.h"

namespace trimbay {
namespace {

const char kPortrait[] = "/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg";
const char kSmile[] = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";

class FaceMeshTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Expected<Engine> made = Engine::load(test::builtModels());
    ASSERT_TRUE(made) << made.failure().message;
    engine = new Engine(std::move(*made));
  }
  static void TearDownTestSuite() {
    delete engine;
    engine = nullptr;
  }
  static std::vector<Face> faces(const cv::Mat& bgr) {
    const Picture picture = test::pictureFromImage(bgr);
    EngineFrame frame(*engine, picture, DisplayRotation::upright);
    Expected<std::vector<FaceObservation>> found = frame.faces();
    EXPECT_TRUE(found) << found.failure().message;
    std::vector<Face> records;
    if (found) {
      for (const FaceObservation& f : *found) records.push_back(faceRecord(picture, f));
    }
    return records;
  }
  static Engine* engine;
};

Engine* FaceMeshTest::engine = nullptr;

// `image` turned by `degrees` (counter-clockwise on screen) about its centre,
// on black, in a 640 × 360 frame.
cv::Mat turned(const cv::Mat& image, double degrees) {
  cv::Mat frame = test::letterboxed(image, 640, 360);
  cv::Mat out;
  cv::warpAffine(frame, out, cv::getRotationMatrix2D(cv::Point2f(320, 180), degrees, 1.0),
                 frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return out;
}

// The photograph as a 640 × 360 frame with its face `faceHeight` pixels high
// (the face is about 0.38 of the photograph's height), centred on the face;
// what falls outside the photograph is black.
cv::Mat framedFace(const cv::Mat& image, double faceHeight) {
  const double scale = faceHeight / (0.38 * image.rows);
  const cv::Point2d face(0.5 * image.cols, 0.5 * image.rows);
  const cv::Matx23d place(scale, 0, 320 - scale * face.x, 0, scale, 180 - scale * face.y);
  cv::Mat frame;
  cv::warpAffine(image, frame, cv::Mat(place), cv::Size(640, 360), cv::INTER_AREA,
                 cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return frame;
}

// `image` seen turned about a horizontal axis (`pitch`, a head looking down)
// or a vertical one (`yaw`, a head turned aside), in degrees, as a flat
// picture would be: a stand-in for a face in another pose.
cv::Mat seenAtAnAngle(const cv::Mat& image, double pitch, double yaw) {
  const double w = image.cols, h = image.rows;
  const double cp = std::cos(pitch * M_PI / 180), cy = std::cos(yaw * M_PI / 180);
  // The far edge shrinks by 15% of what the near edge keeps.
  const double farX = 0.15 * (1 - cp) * w, farY = 0.15 * (1 - cy) * h;
  const double top = (1 - cp) * h / 2, left = (1 - cy) * w / 2;
  const cv::Point2f from[] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
  const cv::Point2f to[] = {{float(left + farX), float(top + farY)},
                            {float(w - left - farX), float(top)},
                            {float(w - left), float(h - top)},
                            {float(left), float(h - top - farY)}};
  cv::Mat out;
  cv::warpPerspective(image, out, cv::getPerspectiveTransform(from, to), image.size(),
                      cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return out;
}

// A face mesh model of the build, loaded.
Expected<FaceMesh> builtMesh(const std::string& path, FaceMesh::Model model) {
  Expected<std::shared_ptr<onnx::Runtime>> runtime =
      onnx::Runtime::load(test::builtModels().runtimeLibrary);
  if (!runtime) return runtime.failure();
  return FaceMesh::load(*runtime, path, model);
}

// One fixed crop of the portrait, as the meshes see it.
cv::Mat goldenCrop() {
  cv::Mat rgb;
  cv::cvtColor(test::letterboxed(cv::imread(kPortrait), 640, 360), rgb, cv::COLOR_BGR2RGB);
  cv::Mat crop;
  FaceMesh::drawCrop(rgb, FaceCrop{{338, 190}, 207, 0}, crop);
  return crop;
}

TEST(FaceMesh, GoldenCrop) {
  // One fixed crop of a photograph and what the mesh gives for it: a wrong
  // input convention (BGR, [−1, 1], a crop that is not square) changes every
  // value by far more than the tolerance.
  Expected<FaceMesh> mesh = builtMesh(test::builtModels().faceMesh, FaceMesh::Model::plain);
  ASSERT_TRUE(mesh) << mesh.failure().message;
  Expected<FaceMesh::Result> result = mesh->runOnCrop(goldenCrop());
  ASSERT_TRUE(result) << result.failure().message;
  ASSERT_EQ(468u, result->points.size());

  struct Expect {
    int index;
    double x, y, z;
  };
  const Expect golden[] = {
      // The inner lips' corners and middles, the eyes' outer corners, the
      // nose tip, chin and forehead.
      {78, 65.5727, 120.2680, 7.8686},  {308, 101.8745, 120.4035, -2.9618},
      {13, 80.4877, 121.0263, -7.2684}, {14, 80.4141, 121.8346, -6.5120},
      {33, 48.1037, 67.4198, 17.3912},  {263, 121.1058, 64.4188, -4.0415},
      {1, 75.4553, 100.8564, -26.7372}, {152, 85.5982, 158.5995, 7.7496},
      {10, 77.5996, 23.4072, -11.5774},
  };
  for (const Expect& e : golden) {
    SCOPED_TRACE(e.index);
    const FaceMesh::Point& p = result->points[e.index];
    EXPECT_NEAR(e.x, p.x, 1e-3);
    EXPECT_NEAR(e.y, p.y, 1e-3);
    EXPECT_NEAR(e.z, p.z, 1e-3);
  }
  EXPECT_NEAR(1.0, result->presence, 1e-3);

  // A crop of the wrong kind is refused.
  EXPECT_FALSE(mesh->runOnCrop(cv::Mat(100, 192, CV_8UC3, cv::Scalar::all(0))));
}

TEST(FaceMesh, GoldenCropOfTheLipMesh) {
  // The attention mesh on the same crop: its refined inner lips, which the
  // mouth measures read, and its presence, which it gives as a logit.
  Expected<FaceMesh> mesh =
      builtMesh(test::builtModels().lipFaceMesh, FaceMesh::Model::refinedLips);
  ASSERT_TRUE(mesh) << mesh.failure().message;
  Expected<FaceMesh::Result> result = mesh->runOnCrop(goldenCrop());
  ASSERT_TRUE(result) << result.failure().message;
  ASSERT_EQ(468u, result->points.size());
  ASSERT_EQ(80u, result->lips.size());

  const FaceMesh::InnerLips lips = FaceMesh::innerLips(*result);
  ASSERT_EQ(11u, lips.upper.size());
  ASSERT_EQ(9u, lips.lower.size());
  struct Expect {
    PixelPoint at, golden;
  };
  const Expect golden[] = {
      // The corners and the middles of the upper and lower inner lips.
      {lips.upper.front(), {64.5366, 117.2595}},
      {lips.upper.back(), {103.8324, 118.2699}},
      {lips.upper[5], {80.0558, 118.2345}},
      {lips.lower[4], {79.9230, 118.3692}},
  };
  for (const Expect& e : golden) {
    EXPECT_NEAR(e.golden.x, e.at.x, 1e-3);
    EXPECT_NEAR(e.golden.y, e.at.y, 1e-3);
  }
  // The mesh's own points stay near the plain mesh's (the nose tip).
  EXPECT_NEAR(75.4553, result->points[1].x, 2);
  EXPECT_NEAR(100.8564, result->points[1].y, 2);
  EXPECT_NEAR(1.0, result->presence, 1e-3);
}

TEST_F(FaceMeshTest, ALeaningHeadKeepsItsMouth) {
  // A neutral face, and a smile that shows the teeth.
  for (const char* path : {kPortrait, kSmile}) {
    SCOPED_TRACE(path);
    const cv::Mat image = cv::imread(path);
    ASSERT_FALSE(image.empty());
    const std::vector<Face> upright = faces(turned(image, 0));
    ASSERT_EQ(1u, upright.size());
    for (double degrees : {20.0, -20.0, 35.0, -35.0}) {
      SCOPED_TRACE(degrees);
      const std::vector<Face> leaning = faces(turned(image, degrees));
      ASSERT_EQ(1u, leaning.size());
      EXPECT_NEAR(upright[0].mouth, leaning[0].mouth, 0.05);
      EXPECT_NEAR(upright[0].lip, leaning[0].lip, 0.03);
    }
  }
}

TEST_F(FaceMeshTest, OneBoxForAFaceOfAnySize) {
  // From a face 30 pixels high to one larger than the 360-pixel frame.
  for (const char* path : {kPortrait, kSmile}) {
    const cv::Mat image = cv::imread(path);
    for (double height : {30.0, 60.0, 120.0, 200.0, 280.0, 360.0, 440.0}) {
      SCOPED_TRACE(std::string(path) + " " + std::to_string(height));
      const std::vector<Face> found = faces(framedFace(image, height));
      ASSERT_EQ(1u, found.size());
      // The box holds the frame's centre, where the face is.
      EXPECT_LT(found[0].x, 0.5);
      EXPECT_GT(found[0].x + found[0].w, 0.5);
      EXPECT_LT(found[0].y, 0.5);
      EXPECT_GT(found[0].y + found[0].h, 0.5);
    }
  }
}

// `image` scaled to fill a 640 × 360 frame, its middle kept.
cv::Mat filling(const cv::Mat& image) {
  const double scale = std::max(640.0 / image.cols, 360.0 / image.rows);
  cv::Mat scaled;
  cv::resize(image, scaled, cv::Size(), scale, scale, cv::INTER_AREA);
  return scaled(cv::Rect((scaled.cols - 640) / 2, (scaled.rows - 360) / 2, 640, 360)).clone();
}

TEST_F(FaceMeshTest, FacesTheDetectorDoubtsAreFound) {
  // Faces the detector scores under its threshold, or places so poorly that
  // the mesh sees no face where it looks: a blurred close-up blown up from
  // 40 pixels, and a grid of 18 faces, some turned aside or leaning.
  const std::string html = "/usr/share/doc/opencv-doc/opencv4/html/";
  struct Case {
    const char* image;
    std::size_t atLeast, atMost;
  };
  for (const Case c : {Case{"messi_face.jpg", 1, 1}, Case{"2.jpg", 17, 18}}) {
    SCOPED_TRACE(c.image);
    const std::vector<Face> found = faces(filling(cv::imread(html + c.image)));
    EXPECT_GE(found.size(), c.atLeast);
    EXPECT_LE(found.size(), c.atMost);
  }
}

TEST_F(FaceMeshTest, FacesLookingDownOrAsideAreFound) {
  for (const char* path : {kPortrait, kSmile}) {
    const cv::Mat frame = test::letterboxed(cv::imread(path), 640, 360);
    struct Pose {
      double pitch, yaw;
    };
    for (const Pose pose : {Pose{40, 0}, Pose{55, 0}, Pose{0, 50}, Pose{0, 60}, Pose{35, 45}}) {
      SCOPED_TRACE(std::string(path) + " pitch " + std::to_string(pose.pitch) + " yaw " +
                   std::to_string(pose.yaw));
      EXPECT_EQ(1u, faces(seenAtAnAngle(frame, pose.pitch, pose.yaw)).size());
    }
  }
}

// Small faces in grain, as on an old photograph or a dark, noisy camera
// picture: the mesh is not sure of them upscaled to its input, and is
// asked again of them softened.
TEST_F(FaceMeshTest, SmallFacesInGrainAreFound) {
  const std::string photos[] = {kPortrait, kSmile};
  int found = 0, shown = 0;
  for (const std::string& photo : photos) {
    const cv::Mat image = cv::imread(photo);
    ASSERT_FALSE(image.empty()) << photo;
    for (int height = 56; height <= 72; height += 4) {
      for (int seed = 1; seed <= 3; ++seed) {
        // The photograph `height` pixels high in the middle of a grey frame,
        // in black and white, softened a little, with grain of 12 levels.
        cv::Mat scaled, frame(360, 640, CV_8UC3, cv::Scalar::all(128));
        cv::resize(image, scaled, cv::Size(), double(height) / image.rows,
                   double(height) / image.rows, cv::INTER_AREA);
        scaled.copyTo(frame(
            cv::Rect((640 - scaled.cols) / 2, (360 - scaled.rows) / 2, scaled.cols, scaled.rows)));
        cv::Mat grey, noise(frame.size(), CV_16S);
        cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
        cv::GaussianBlur(grey, grey, cv::Size(0, 0), 0.8);
        cv::RNG rng(static_cast<std::uint64_t>(height * 10 + seed));
        rng.fill(noise, cv::RNG::NORMAL, 0, 12);
        grey.convertTo(grey, CV_16S);
        grey += noise;
        grey.convertTo(grey, CV_8U);
        cv::cvtColor(grey, frame, cv::COLOR_GRAY2BGR);
        found += static_cast<int>(faces(frame).size());
        ++shown;
      }
    }
  }
  // 20 of the 30 without the second look.
  EXPECT_GE(found, 25);
  EXPECT_LE(found, shown);
}

}  // namespace
}  // namespace trimbay
