// The face engine on photographs: real models, real faces.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/face_step.h"
#include "engine/engine_frame.h"
#include "support/built_models.h"
#include "support/picture_from_image.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::builtModels;
const std::string kModels = test::kModelFolder;
// Built from kModels, so it has to stay below it: objects at namespace scope in one file are
// initialised in the order they are defined.
const std::string kFaceModel = kModels + "/face_detection_back_256x256.onnx";

// Loads the real models once for the whole suite and lends the engine to its TEST_F tests through
// a static pointer. Tests that need other model paths use plain TEST and load an engine of their
// own, so they cannot disturb this one.
class EngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Expected<Engine> made = Engine::load(builtModels());
    ASSERT_TRUE(made) << made.failure().message;
    // Moved out of the Expected onto the heap, so that TearDownTestSuite decides when the engine
    // goes rather than the end of the program.
    engine = new Engine(std::move(*made));
  }
  static void TearDownTestSuite() {
    delete engine;
    engine = nullptr;
  }

  // Takes an image down the path of a video frame: Mat to Picture to EngineFrame to faces(). A
  // failed request comes back as an empty list, but it is also recorded as a test failure, so a
  // caller that expects no faces cannot pass because of an error.
  static std::vector<FaceObservation> observe(const cv::Mat& bgr) {
    EngineFrame frame(*engine, test::pictureFromImage(bgr), DisplayRotation::upright);
    Expected<std::vector<FaceObservation>> faces = frame.faces();
    EXPECT_TRUE(faces) << faces.failure().message;
    return faces ? *faces : std::vector<FaceObservation>{};
  }

  static Engine* engine;
};

Engine* EngineTest::engine = nullptr;

TEST(OnnxRuntime, RunsTheFaceModel) {
  // A wrong declaration of the C API fails here, loudly.
  Expected<std::shared_ptr<onnx::Runtime>> runtime =
      onnx::Runtime::load(builtModels().runtimeLibrary);
  ASSERT_TRUE(runtime) << runtime.failure().message;
  Expected<onnx::Session> session = onnx::Session::open(*runtime, kFaceModel, 1, 4, "face");
  ASSERT_TRUE(session) << session.failure().message;

  // The values don't matter here, only their number: 256 × 256 × 3 floats with the colour channel
  // last, as the input shape says.
  std::vector<float> grey(256 * 256 * 3, 0.0f);
  const onnx::InputTensor input{grey.data(), {1, 256, 256, 3}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session->run({&input, 1});
  ASSERT_TRUE(outputs) << outputs.failure().message;
  std::vector<std::vector<std::int64_t>> shapes;
  for (const onnx::OutputTensor& output : *outputs) shapes.push_back(output.shape());
  // Scores of the two heads first, then their regressors in the same order. 512 is 16 × 16 cells ×
  // 2 anchors and 384 is 8 × 8 cells × 6 anchors; each anchor has one score and 16 regressors.
  // Decoding relies on this layout.
  EXPECT_EQ((std::vector<std::vector<std::int64_t>>{
                {1, 512, 1}, {1, 384, 1}, {1, 512, 16}, {1, 384, 16}}),
            shapes);

  // A wrong input shape is an error value carrying the runtime's message.
  const onnx::InputTensor wrong{grey.data(), {1, 3, 256, 256}};
  // The same buffer with the same number of values: only the order of the dimensions differs, so
  // it is the shape that gets refused, not the size.
  Expected<std::vector<onnx::OutputTensor>> failed = session->run({&wrong, 1});
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.failure().message.empty());
}

TEST(OnnxRuntime, MissingFilesAreNamed) {
  Expected<std::shared_ptr<onnx::Runtime>> noLibrary = onnx::Runtime::load("/nonexistent/libx.so");
  ASSERT_FALSE(noLibrary);
  // A find that returns 0 means the message starts with this text. What follows the colon is the
  // loader's own wording and is left open.
  EXPECT_EQ(0u, noLibrary.failure().message.find("cannot load /nonexistent/libx.so: "));

  Expected<std::shared_ptr<onnx::Runtime>> runtime =
      onnx::Runtime::load(builtModels().runtimeLibrary);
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
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine reads it.
  std::ofstream(broken) << "not a face mesh";
  // Pointers to members let one body try both mesh paths. Each round starts from a fresh copy of
  // the good paths, so exactly one model is broken at a time.
  for (std::string ModelPaths::*mesh : {&ModelPaths::faceMesh, &ModelPaths::lipFaceMesh}) {
    ModelPaths paths = builtModels();
    paths.*mesh = broken;
    Expected<Engine> engine = Engine::load(paths);
    ASSERT_FALSE(engine);
    EXPECT_EQ(0u, engine.failure().message.find("cannot load model " + broken + ": "))
        << engine.failure().message;
  }
  // Each mesh is the model of its kind: the plain one is refused as the mesh
  // with lips, by its outputs.
  ModelPaths swapped = builtModels();
  swapped.lipFaceMesh = swapped.faceMesh;
  EXPECT_FALSE(Engine::load(swapped));
}

// A model with as many inputs and outputs as ours but outputs of another
// shape or type would give every frame nothing, and a run an empty report:
// the load fails instead, naming the file.
TEST(Engine, TheFirstMissingFileIsNamed) {
  EXPECT_TRUE(missingModel(builtModels()));
  ModelPaths noLibrary = builtModels();
  noLibrary.runtimeLibrary += ".gone";
  // Two files are missing at once, and the message must name the library: it is checked before the
  // keys.
  noLibrary.textKeys += ".gone";
  Expected<void> missing = missingModel(noLibrary);
  ASSERT_FALSE(missing);
  EXPECT_EQ("cannot load " + noLibrary.runtimeLibrary + ": cannot open the file",
            missing.failure().message);
  ModelPaths noKeys = builtModels();
  noKeys.textKeys += ".gone";
  missing = missingModel(noKeys);
  ASSERT_FALSE(missing);
  EXPECT_EQ("cannot load model " + noKeys.textKeys + ": cannot open the file",
            missing.failure().message);
}

// Each case puts one generated model in the place of a good one. It has the number of outputs that
// place calls for (four for a face detector, three for the mesh with lips), so counting outputs is
// not enough to refuse it.
TEST(Engine, AModelWithOutputsOfAnotherShapeOrTypeFailsTheLoad) {
  struct Case {
    std::string ModelPaths::*model;
    int outputs;
    const char* kind;
  };
  const Case cases[] = {
      {&ModelPaths::faceDetector, 4, "scalars"},
      {&ModelPaths::closeUpFaceDetector, 4, "scalars"},
      {&ModelPaths::poseFaceDetector, 2, "scalars"},
      {&ModelPaths::faceMesh, 2, "scalars"},
      {&ModelPaths::lipFaceMesh, 3, "scalars"},
      {&ModelPaths::textDetector, 1, "scalars"},
      {&ModelPaths::textDetector, 1, "whole-numbers"},
      {&ModelPaths::textRecognizer, 1, "scalars"},
  };
  // Numbers the files, so each case loads its own model and a failure leaves it behind under a
  // name of its own.
  int n = 0;
  for (const Case& c : cases) {
    const std::string wrong =
        std::string(TRIMBAY_CLIP_DIR) + "/wrong-model-" + std::to_string(n++) + ".onnx";
    const test::ToolRun made =
        test::runProgram(std::string(TRIMBAY_SOURCE_DIR) + "/tests/scripts/make_wrong_model",
                         {wrong, std::to_string(c.outputs), c.kind}, "", 60);
    // Stops here if the script failed: the engine would also refuse a model that was never
    // written, but for another reason.
    ASSERT_EQ(0, made.status) << made.err;
    ModelPaths paths = builtModels();
    paths.*c.model = wrong;
    Expected<Engine> engine = Engine::load(paths);
    ASSERT_FALSE(engine) << wrong;
    // "not the" marks a model that was opened and then found to be of the wrong kind; an
    // unreadable file gives a different message.
    EXPECT_EQ(0u, engine.failure().message.find("cannot load model " + wrong + ": not the "))
        << engine.failure().message;
  }
  // The recogniser's scores must be those of its keys.
  ModelPaths fewerKeys = builtModels();
  const std::string keys = std::string(TRIMBAY_CLIP_DIR) + "/fewer-keys.txt";
  std::ofstream(keys) << "a\nb\nc\n";
  // All the models are the good ones here. Only the key list is shorter, so the load has to
  // compare the two to notice.
  fewerKeys.textKeys = keys;
  EXPECT_FALSE(Engine::load(fewerKeys));
}

TEST_F(EngineTest, NoFaceOnAFlatOrEmptyPicture) {
  EXPECT_TRUE(observe(cv::Mat(360, 640, CV_8UC3, cv::Scalar(90, 120, 150))).empty());
  // A picture with no memory behind it fails that frame's requests only.
  EngineFrame empty(*engine, Picture(), DisplayRotation::upright);
  // Making the frame succeeds; the failure comes as a value from each request. The engine still
  // hands out a text stream afterwards.
  EXPECT_FALSE(empty.faces());
  Expected<std::unique_ptr<EngineTextStream>> stream = engine->textStream();
  ASSERT_TRUE(stream) << stream.failure().message;
  EXPECT_FALSE(empty.texts(0.012f, **stream));
}

// Runs the whole tool on a film that must be installed at this path, then compares the mouth
// measures in its report.
TEST(Engine, OpenMouthsMeasureWiderThanClosedOnes) {
  // Megamind's faces at sampled frames, labelled by eye: mouths wide open in
  // speech, and closed ones.
  const double opened[] = {0.25, 3.754, 4.463};
  const double closed[] = {1.585, 10.219, 10.719};
  test::ToolRun run =
      test::runTool({"faces", "/usr/share/doc/opencv-doc/examples/data/Megamind.avi"});
  ASSERT_EQ(0, run.status) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  // The largest face of the frame at `t`: a blurred diner sits behind one.
  auto faceAt = [&](double t) {
    for (const nlohmann::json& frame : report["frames"]) {
      // Report times are rounded to milliseconds, so half a millisecond picks out one frame
      // without comparing doubles for equality. A frame without faces is passed over and ends in
      // the failure below.
      if (std::abs(frame["t"].get<double>() - t) >= 0.0005 || frame["faces"].empty()) continue;
      const nlohmann::json* largest = &frame["faces"][0];
      for (const nlohmann::json& face : frame["faces"]) {
        if (face["w"].get<double>() > (*largest)["w"].get<double>()) largest = &face;
      }
      return std::pair{(*largest)["mouth"].get<double>(), (*largest)["lip"].get<double>()};
    }
    // Recorded explicitly because the zeros alone could go unnoticed: for a closed mouth, the
    // maximum with 0 changes nothing and the test would pass.
    ADD_FAILURE() << "no face at " << t;
    return std::pair{0.0, 0.0};
  };
  // The minima start high and the maxima at zero, so the first faces replace them. The least open
  // of the open mouths is then held against the most open of the closed ones, and no average can
  // hide a single bad frame.
  double leastOpen = 2, leastOpenLip = 0.5, mostClosed = 0, mostClosedLip = 0;
  for (double t : opened) {
    leastOpen = std::min(leastOpen, faceAt(t).first);
    leastOpenLip = std::min(leastOpenLip, faceAt(t).second);
  }
  for (double t : closed) {
    mostClosed = std::max(mostClosed, faceAt(t).first);
    mostClosedLip = std::max(mostClosedLip, faceAt(t).second);
  }
  EXPECT_GT(leastOpen, mostClosed + 0.15);
  EXPECT_GT(leastOpenLip, mostClosedLip + 0.03);
}

}  // namespace
}  // namespace trimbay
