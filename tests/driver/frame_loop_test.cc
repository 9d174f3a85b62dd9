#include "driver/frame_loop.h"

#include <gtest/gtest.h>

#include "report/round_thousandths.h"
#include "support/fake_frames.h"

namespace trimbay {
namespace {

using test::FakeFrameSource;
using test::flatFrames;

// Vision services that find nothing and remember how they were used.
class RecordingVision final : public VisionServices {
 public:
  struct Log {
    int handlersMade = 0;
    int handlersAlive = 0;
    int mostAlive = 0;
    int faceRequests = 0;
    int textRequests = 0;
    bool textOnFaceHandler = true;
    const FrameHandler* lastFaceHandler = nullptr;
    TextRequest lastTextRequest;
  };

  explicit RecordingVision(bool succeed = true) : succeed_(succeed) {}

  std::unique_ptr<FrameHandler> makeHandler(const Picture&, DisplayRotation) override {
    ++log.handlersMade;
    log.mostAlive = std::max(log.mostAlive, ++log.handlersAlive);
    return std::make_unique<Handler>(*this);
  }

  Log log;

 private:
  class Handler final : public FrameHandler {
   public:
    explicit Handler(RecordingVision& owner) : owner_(owner) {}
    ~Handler() override { --owner_.log.handlersAlive; }
    bool perform(FaceRequest&) override {
      ++owner_.log.faceRequests;
      owner_.log.lastFaceHandler = this;
      return owner_.succeed_;
    }
    bool perform(TextRequest& request) override {
      ++owner_.log.textRequests;
      owner_.log.textOnFaceHandler &= owner_.log.lastFaceHandler == this;
      owner_.log.lastTextRequest = request;
      return owner_.succeed_;
    }

   private:
    RecordingVision& owner_;
  };

  bool succeed_;
};

RunParameters parameters(double sampleFPS, double textEvery = 0.5, double start = 0) {
  RunParameters p;
  p.sampleFPS = sampleFPS;
  p.textEvery = textEvery;
  p.start = start;
  return p;
}

std::vector<double> times(const std::vector<Frame>& frames) {
  std::vector<double> t;
  for (const Frame& f : frames) t.push_back(f.t);
  return t;
}

std::vector<double> textTimes(const std::vector<Frame>& frames) {
  std::vector<double> t;
  for (const Frame& f : frames) {
    if (f.text) t.push_back(f.t);
  }
  return t;
}

// The rounded times of frames `first`, `first + step`, ... below `count` at `fps`.
std::vector<double> every(int step, int count, double fps, int first = 0) {
  std::vector<double> t;
  for (int i = first; i < count; i += step) t.push_back(roundThousandths(i / fps));
  return t;
}

LoopResult run(std::vector<DecodedFrame> frames, const RunParameters& p) {
  FakeFrameSource source(std::move(frames));
  RecordingVision vision;
  return analyseFrames(source, p, vision);
}

std::uint8_t steady(int) { return 80; }

TEST(FrameLoop, SamplingSchedules) {
  struct Case {
    const char* name;
    double videoFPS;
    double sampleFPS;
    int frames;
    std::vector<double> sampled;
    std::vector<double> text;
  };
  const Case cases[] = {
      {"30 fps, 6 a second", 30, 6, 61, every(5, 61, 30), every(15, 61, 30)},
      // 0.2 + 0.1 is 0.30000000000000004: the frame at 0.3 s is due only
      // through the tolerance.
      {"30 fps, 10 a second", 30, 10, 61, every(3, 61, 30), every(15, 61, 30)},
      // The frame at 0.16 s falls short of 1/6 s: five samples a second.
      {"25 fps, 6 a second", 25, 6, 51, every(5, 51, 25), every(15, 51, 25)},
      {"30 fps, 30 a second", 30, 30, 31, every(1, 31, 30), every(15, 31, 30)},
      {"30 fps, 1 a second", 30, 1, 91, every(30, 91, 30), every(30, 91, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopResult result = run(flatFrames(c.frames, c.videoFPS, steady), parameters(c.sampleFPS));
    EXPECT_EQ(c.sampled, times(result.frames));
    EXPECT_EQ(c.text, textTimes(result.frames));
    EXPECT_TRUE(result.cuts.empty());
  }
}

TEST(FrameLoop, DueToleranceIsHalfAMillisecond) {
  struct Case {
    double secondFrame;
    bool sampled;
  };
  // With 6 samples a second the second sample is due at 1/6 s.
  const Case cases[] = {
      {1.0 / 6 - 0.0004, true},
      {1.0 / 6 - 0.0006, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondFrame);
    std::vector<DecodedFrame> frames;
    frames.push_back({test::flatPicture(32, 18, 80), 0});
    frames.push_back({test::flatPicture(32, 18, 80), c.secondFrame});
    LoopResult result = run(std::move(frames), parameters(6));
    EXPECT_EQ(c.sampled ? 2u : 1u, result.frames.size());
  }
}

TEST(FrameLoop, TextScheduleCountsFromTheFrameItRanOn) {
  std::vector<DecodedFrame> frames;
  for (double t : {0.0, 0.4, 0.8, 1.2}) frames.push_back({test::flatPicture(32, 18, 80), t});
  LoopResult result = run(std::move(frames), parameters(6, 0.5));
  EXPECT_EQ((std::vector<double>{0, 0.4, 0.8, 1.2}), times(result.frames));
  EXPECT_EQ((std::vector<double>{0, 0.8}), textTimes(result.frames));
}

TEST(FrameLoop, TextEveryZeroReadsNoText) {
  LoopResult result = run(flatFrames(31, 30, steady), parameters(6, 0));
  ASSERT_FALSE(result.frames.empty());
  EXPECT_TRUE(textTimes(result.frames).empty());
}

TEST(FrameLoop, TextEveryBelowTheIntervalReadsTextOnEverySample) {
  LoopResult result = run(flatFrames(31, 30, steady), parameters(6, 0.05));
  EXPECT_EQ(times(result.frames), textTimes(result.frames));
}

TEST(FrameLoop, CutOneFrameAfterASampleIsSampledAndRestartsTheSchedule) {
  auto luma = [](int i) -> std::uint8_t { return i < 31 ? 50 : 200; };
  LoopResult result = run(flatFrames(61, 30, luma), parameters(6));
  EXPECT_EQ(std::vector<double>{roundThousandths(31 / 30.0)}, result.cuts);
  std::vector<double> expected = every(5, 31, 30);
  std::vector<double> afterCut = every(5, 61, 30, 31);
  expected.insert(expected.end(), afterCut.begin(), afterCut.end());
  EXPECT_EQ(expected, times(result.frames));
}

TEST(FrameLoop, FramesBeforeTheStartAreNeitherComparedNorSampled) {
  // The jump lies between the last frame before the start and the first after it.
  auto luma = [](int i) -> std::uint8_t { return i < 30 ? 50 : 200; };
  LoopResult result = run(flatFrames(45, 30, luma), parameters(6, 0.5, 1.0));
  EXPECT_TRUE(result.cuts.empty());
  ASSERT_FALSE(result.frames.empty());
  EXPECT_EQ(0, result.frames.front().t);
  EXPECT_TRUE(result.frames.front().text.has_value());
}

TEST(FrameLoop, NoFramesGiveAnEmptyResult) {
  LoopResult result = run({}, parameters(6));
  EXPECT_TRUE(result.frames.empty());
  EXPECT_TRUE(result.cuts.empty());
}

TEST(FrameLoop, OneHandlerPerSampledFrameServesFacesThenText) {
  FakeFrameSource source(flatFrames(31, 30, steady));
  RecordingVision vision;
  LoopResult result = analyseFrames(source, parameters(6), vision);
  EXPECT_EQ(7u, result.frames.size());
  EXPECT_EQ(7, vision.log.handlersMade);
  EXPECT_EQ(1, vision.log.mostAlive);
  EXPECT_EQ(0, vision.log.handlersAlive);
  EXPECT_EQ(7, vision.log.faceRequests);
  EXPECT_EQ(3, vision.log.textRequests);
  EXPECT_TRUE(vision.log.textOnFaceHandler);
  const TextRequest& request = vision.log.lastTextRequest;
  EXPECT_EQ(RecognitionLevel::fast, request.recognitionLevel);
  EXPECT_FALSE(request.usesLanguageCorrection);
  EXPECT_EQ(0.012f, request.minimumTextHeight);
  EXPECT_EQ(1, request.candidateCount);
}

TEST(FrameLoop, FailedRequestsStillRecordTheFrame) {
  FakeFrameSource source(flatFrames(6, 30, steady));
  RecordingVision vision(/*succeed=*/false);
  LoopResult result = analyseFrames(source, parameters(6), vision);
  ASSERT_EQ(2u, result.frames.size());
  EXPECT_TRUE(result.frames[0].faces.empty());
  ASSERT_TRUE(result.frames[0].text.has_value());
  EXPECT_TRUE(result.frames[0].text->empty());
  EXPECT_FALSE(result.frames[1].text.has_value());
}

TEST(FrameLoop, AnInstallationFaultEndsTheLoop) {
  // Vision services that find a fault of the installation on first use.
  class FaultyVision final : public VisionServices {
   public:
    std::unique_ptr<FrameHandler> makeHandler(const Picture& picture,
                                              DisplayRotation rotation) override {
      ++made;
      return inner.makeHandler(picture, rotation);
    }
    std::optional<Failure> fault() const override {
      return made > 0 ? std::optional<Failure>(Failure{"broken"}) : std::nullopt;
    }
    RecordingVision inner;
    int made = 0;
  };
  FakeFrameSource source(flatFrames(31, 30, steady));
  FaultyVision vision;
  LoopResult result = analyseFrames(source, parameters(6), vision);
  EXPECT_EQ(1, vision.made);
  EXPECT_TRUE(result.frames.empty());
}

TEST(FrameLoop, UnreadablePictureBlocksCutsOnItAndTheNext) {
  std::vector<DecodedFrame> frames;
  frames.push_back({test::flatPicture(32, 18, 50), 0});
  frames.push_back({test::unreadablePicture(), 1});
  frames.push_back({test::flatPicture(32, 18, 200), 2});
  frames.push_back({test::flatPicture(32, 18, 50), 3});
  LoopResult result = run(std::move(frames), parameters(6));
  EXPECT_EQ(std::vector<double>{3}, result.cuts);
  EXPECT_EQ(4u, result.frames.size());
}

}  // namespace
}  // namespace trimbay
