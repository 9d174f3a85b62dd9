// The face engine on photographs: real models, real faces.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/face_step.h"
#include "engine/engine_frame.h"
#include "support/built_models.h"
#include "support/picture_from_image.h"

namespace trimbay {
namespace {

using test::builtModels;
const std::string kModels = test::kModelFolder;
const std::string kFaceModel = kModels + "/face_detection_back_256x256.onnx";

class EngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Expected<Engine> made = Engine::load(builtModels());
    ASSERT_TRUE(made) << made.failure().message;
    engine = new Engine(std::move(*made));
  }
  static void TearDownTestSuite() {
    delete engine;
    engine = nullptr;
  }

  static std::vector<FaceObservation> observe(const cv::Mat& bgr) {
    EngineFrame frame(*engine, test::pictureFromImage(bgr), DisplayRotation::upright);
    Expected<std::vector<FaceObservation>> faces = frame.faces();
    EXPECT_TRUE(faces) << faces.failure().message;
    return faces ? *faces : std::vector<FaceObservation>{};
  }

  static Engine* engine;
};

Engine* EngineTest::engine = nullptr;

const char kClosedMouth[] = "/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg";

TEST(OnnxRuntime, RunsTheFaceModel) {
  // A wrong declaration of the C API fails here, loudly.
  Expected<std::shared_ptr<onnx::Runtime>> runtime =
      onnx::Runtime::load(TRIMBAY_TEST_RUNTIME_LIBRARY);
  ASSERT_TRUE(runtime) << runtime.failure().message;
  Expected<onnx::Session> session = onnx::Session::open(*runtime, kFaceModel, 1, 4, "face");
  ASSERT_TRUE(session) << session.failure().message;

  std::vector<float> grey(256 * 256 * 3, 0.0f);
  const onnx::InputTensor input{grey.data(), {1, 256, 256, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session->run({&input, 1});
  ASSERT_TRUE(outputs) << outputs.failure().message;
  std::vector<std::vector<std::int64_t>> shapes;
  for (const onnx::OutputTensor& output : *outputs) shapes.push_back(output.shape());
  EXPECT_EQ((std::vector<std::vector<std::int64_t>>{
                {1, 512, 1}, {1, 384, 1}, {1, 512, 16}, {1, 384, 16}}),
            shapes);

  // A wrong input shape is an error value carrying the runtime's message.
  const onnx::InputTensor wrong{grey.data(), {1, 3, 256, 256}};
  Expected<std::vector<onnx::OutputTensor>> failed = session->run({&wrong, 1});
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.failure().message.empty());
}

TEST(OnnxRuntime, MissingFilesAreNamed) {
  Expected<std::shared_ptr<onnx::Runtime>> noLibrary = onnx::Runtime::load("/nonexistent/libx.so");
  ASSERT_FALSE(noLibrary);
  EXPECT_EQ(0u, noLibrary.failure().message.find("cannot load /nonexistent/libx.so: "));

  Expected<std::shared_ptr<onnx::Runtime>> runtime =
      onnx::Runtime::load(TRIMBAY_TEST_RUNTIME_LIBRARY);
  ASSERT_TRUE(runtime);
  Expected<onnx::Session> noModel =
      onnx::Session::open(*runtime, "/nonexistent/model.onnx", 1, 4, "face");
  ASSERT_FALSE(noModel);
  EXPECT_EQ(0u, noModel.failure().message.find("cannot load model /nonexistent/model.onnx: "));
  // A model of another kind is refused by its inputs and outputs.
  Expected<onnx::Session> wrongModel =
      onnx::Session::open(*runtime, kModels + "/text_detection.onnx", 1, 4, "face detection");
  ASSERT_FALSE(wrongModel);
  EXPECT_EQ("cannot load model " + kModels + "/text_detection.onnx: not the face detection model",
            wrongModel.failure().message);
}

TEST(Engine, AnUnreadableFaceMeshFailsTheLoadWithItsName) {
  const std::string broken = std::string(TRIMBAY_CLIP_DIR) + "/broken-mesh.onnx";
  std::ofstream(broken) << "not a face mesh";
  ModelPaths paths = builtModels();
  paths.faceMesh = broken;
  Expected<Engine> engine = Engine::load(paths);
  ASSERT_FALSE(engine);
  EXPECT_EQ(0u, engine.failure().message.find("cannot load model " + broken + ": "))
      << engine.failure().message;
}

TEST_F(EngineTest, NoFaceOnAFlatOrEmptyPicture) {
  EXPECT_TRUE(observe(cv::Mat(360, 640, CV_8UC3, cv::Scalar(90, 120, 150))).empty());
  // A picture with no memory behind it fails that frame's requests only.
  EngineFrame empty(*engine, Picture(), DisplayRotation::upright);
  EXPECT_FALSE(empty.faces());
  EXPECT_FALSE(empty.texts(0.012f));
}

TEST_F(EngineTest, InnerLipsOpenWhenTheMouthIsOpened) {
  cv::Mat frame = test::letterboxed(cv::imread(kClosedMouth), 640, 360);
  ASSERT_FALSE(frame.empty());
  std::vector<FaceObservation> closed = observe(frame);
  ASSERT_EQ(1u, closed.size());
  const NormalizedRect box = closed[0].boundingBox;
  ASSERT_TRUE(closed[0].landmarks && closed[0].landmarks->innerLips);
  ASSERT_EQ(20u, closed[0].landmarks->innerLips->size());

  // Open the mouth: split the face at the lips and move the lower part down,
  // filling the gap with the dark of an open mouth.
  double lipsY = 0;
  for (const NormalizedPoint& p : *closed[0].landmarks->innerLips) lipsY += p.y / 20;
  const int boxLeft = static_cast<int>(box.x * frame.cols);
  const int boxWidth = static_cast<int>(box.width * frame.cols);
  const int boxTop = static_cast<int>((1 - box.maxY()) * frame.rows);
  const int boxHeight = static_cast<int>(box.height * frame.rows);
  const int splitRow = boxTop + static_cast<int>((1 - lipsY) * boxHeight);
  const int gap = boxHeight / 8;
  const int mouthLeft = boxLeft + boxWidth / 3;
  const int mouthWidth = boxWidth / 3;
  cv::Mat opened = frame.clone();
  const cv::Range columns(boxLeft, boxLeft + boxWidth);
  frame(cv::Range(splitRow, frame.rows - gap), columns)
      .copyTo(opened(cv::Range(splitRow + gap, frame.rows), columns));
  for (int r = splitRow; r < splitRow + gap; ++r) {
    frame(cv::Range(splitRow - 1, splitRow), columns).copyTo(opened(cv::Range(r, r + 1), columns));
  }
  opened(cv::Rect(mouthLeft, splitRow, mouthWidth, gap)).setTo(cv::Scalar(30, 30, 60));

  std::vector<FaceObservation> open = observe(opened);
  ASSERT_EQ(1u, open.size());
  Face before = faceRecord(test::pictureFromImage(frame), closed[0]);
  Face after = faceRecord(test::pictureFromImage(opened), open[0]);
  EXPECT_GT(after.lip, before.lip + 0.03) << before.lip << " → " << after.lip;
  EXPECT_GT(after.mouth, before.mouth + 0.1) << before.mouth << " → " << after.mouth;
}

}  // namespace
}  // namespace trimbay
