// Faces followed from frame to frame between detections: a face that comes
// into the shot is in the report soon after a detection on every frame would
// first find it, and a face followed reads as a face detected does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/cut_detector.h"
#include "analysis/frame_signature.h"
#include "analysis/mouth_measures.h"
#include "analysis/sample_schedule.h"
#include "engine/engine.h"
#include "engine/engine_frame.h"
#include "report/report_reader.h"
#include "support/built_models.h"
#include "support/tool_runner.h"
#include "video/video_source.h"

namespace trimbay {
namespace {

using test::clip;

// The faces the detector finds on each frame the tool samples from `name`,
// with no face followed: what the report would hold if every frame were a
// detection.
std::vector<Frame> detectedOnEveryFrame(Engine& engine, const std::string& name) {
  VideoSource source;
  EXPECT_TRUE(source.open(clip(name)));
  EXPECT_TRUE(source.beginDecoding(0, source.assetDuration(), 640));
  SampleSchedule schedule;
  CutDetector cuts;
  std::vector<Frame> frames;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    const double t = frame->presentationTime;
    if (!advance(schedule, t, cuts.observe(t, signature(*frame))).sample) continue;
    EngineFrame vision(engine, frame->picture, frame->rotation, frame->pixelAspect);
    Expected<std::vector<FaceObservation>> faces = vision.faces();
    Frame record;
    record.t = t;
    if (faces) record.faces.resize(faces->size());
    frames.push_back(std::move(record));
  }
  return frames;
}

// The time of the first frame holding at least `count` faces; infinity when
// none does.
double firstWith(const std::vector<Frame>& frames, std::size_t count) {
  for (const Frame& frame : frames) {
    if (frame.faces.size() >= count) return frame.t;
  }
  return INFINITY;
}

TEST(FollowedFaces, AFaceThatComesIntoTheShotIsReportedWithinHalfASecond) {
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  struct Case {
    const char* clip;
    std::size_t faces;  // on screen once the face has come in
  };
  const Case cases[] = {
      {"face-walks-in.mp4", 1},  // slides in from the left
      {"face-zooms-in.mp4", 1},  // zoomed from too small to be found
      {"face-two-shot.mp4", 2},  // a second person appears at 1.3 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const double detected = firstWith(detectedOnEveryFrame(*engine, c.clip), c.faces);
    ASSERT_LT(detected, 2.5);
    test::ToolRun run = test::runTool({"faces", clip(c.clip)});
    ASSERT_EQ(0, run.status) << run.err;
    std::optional<Report> report = readReport(run.out);
    ASSERT_TRUE(report);
    const double reported = firstWith(report->frames, c.faces);
    EXPECT_GE(reported, detected - 0.001);
    EXPECT_LE(reported, detected + kFaceDetectionEvery + 0.001);
    // Once in, it stays.
    for (const Frame& frame : report->frames) {
      if (frame.t >= reported) {
        EXPECT_GE(frame.faces.size(), c.faces) << frame.t;
      }
    }
  }
}

// The tool's report on `clip` (run with `options`), and each of its sampled
// frames with the faces the engine detects afresh on that frame; gives the
// number of report frames met, or none on a failure (already reported).
template <typename Visit>
std::optional<std::size_t> againstDetection(const std::string& clip,
                                            const std::vector<std::string>& options, Report& report,
                                            Visit visit) {
  Expected<Engine> engine = Engine::load(test::builtModels());
  std::vector<std::string> args{"faces", clip};
  args.insert(args.end(), options.begin(), options.end());
  test::ToolRun run = test::runTool(args);
  std::optional<Report> read = readReport(run.out);
  VideoSource source;
  if (!engine || run.status != 0 || !read || !source.open(clip) ||
      !source.beginDecoding(0, source.assetDuration(), 640)) {
    ADD_FAILURE() << clip << ": " << run.err;
    return std::nullopt;
  }
  report = std::move(*read);
  std::size_t next = 0;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    if (next >= report.frames.size()) break;
    const Frame& reported = report.frames[next];
    if (std::abs(frame->presentationTime - reported.t) > 0.0006) continue;
    ++next;
    EngineFrame vision(*engine, frame->picture, frame->rotation, frame->pixelAspect);
    Expected<std::vector<FaceObservation>> detected = vision.faces();
    if (!detected) {
      ADD_FAILURE() << detected.failure().message;
      return std::nullopt;
    }
    visit(reported, *detected);
  }
  return next;
}

TEST(FollowedFaces, AFaceFollowedReadsAsAFaceDetected) {
  // A slow zoom on a portrait: on every sampled frame, the faces of the
  // report, followed between detections, against a detection on that frame.
  Report report;
  const std::optional<std::size_t> met =
      againstDetection(std::string(TRIMBAY_SOURCE_DIR) + "/samples/sample.mp4", {}, report,
                       [](const Frame& reported, const std::vector<FaceObservation>& detected) {
                         ASSERT_EQ(detected.size(), reported.faces.size()) << reported.t;
                         for (std::size_t i = 0; i < detected.size(); ++i) {
                           const Face& face = reported.faces[i];
                           const NormalizedRect& box = detected[i].boundingBox;
                           // Within what the detector's own box moves by from frame to frame.
                           EXPECT_NEAR(box.minX(), face.x, 0.03) << reported.t;
                           EXPECT_NEAR(1 - box.maxY(), face.y, 0.03) << reported.t;
                           EXPECT_NEAR(box.width, face.w, 0.03) << reported.t;
                           EXPECT_NEAR(box.height, face.h, 0.03) << reported.t;
                           EXPECT_NEAR(mouthOpenness(detected[i]), face.mouth, 0.03) << reported.t;
                           EXPECT_GE(face.conf, 0.7);
                         }
                       });
  ASSERT_TRUE(met);
  EXPECT_EQ(report.frames.size(), *met);
}

TEST(FollowedFaces, AFollowedMouthReadsAsADetectedOneWhileItTalks) {
  // Megamind talking, every frame sampled: the mouths of the report, followed
  // between detections, against a detection on each frame. Followed, a face
  // is read from a crop placed by its last mesh; the mouth opening and
  // shutting must not move it.
  Report report;
  std::vector<double> off;
  const std::optional<std::size_t> met = againstDetection(
      "/usr/share/doc/opencv-doc/examples/data/Megamind.avi", {"--fps", "30", "--text-every", "0"},
      report, [&](const Frame& reported, const std::vector<FaceObservation>& detected) {
        if (reported.faces.size() != 1 || detected.size() != 1) return;
        off.push_back(std::abs(mouthOpenness(detected.front()) - reported.faces[0].mouth));
      });
  ASSERT_TRUE(met);
  ASSERT_GT(off.size(), 200u);
  std::sort(off.begin(), off.end());
  // About 0.01 and 0.04.
  EXPECT_LT(off[off.size() / 2], 0.02);
  EXPECT_LT(off[off.size() * 9 / 10], 0.06);
}

}  // namespace
}  // namespace trimbay
