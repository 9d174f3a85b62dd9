#include "driver/frame_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "driver/analysis_lanes.h"
#include "report/round_thousandths.h"
#include "support/counting_vision.h"
#include "support/fake_frames.h"

namespace trimbay {
namespace {

using test::FakeFrameSource;
using test::flatFrames;

// An engine that finds nothing, or fails every request, and remembers how it
// was used. Frames are made on the loop's thread and measured on the
// analysis threads: the log is kept under a lock.
class RecordingVision final : public Vision {
 public:
  struct Log {
    int framesMade = 0;
    int framesAlive = 0;
    int mostAlive = 0;
    int faceRequests = 0;
    int textRequests = 0;
    int textStreams = 0;
    bool textAfterFacesOnOneFrame = true;
    const FrameVision* lastFaceFrame = nullptr;
    float textHeight = 0;
    std::vector<DisplayRotation> rotations;
  };

  explicit RecordingVision(bool succeed = true) : succeed_(succeed) {}

  Expected<std::unique_ptr<FrameVision>> frame(const Picture&, DisplayRotation rotation,
                                               double) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++log.framesMade;
    log.rotations.push_back(rotation);
    log.mostAlive = std::max(log.mostAlive, ++log.framesAlive);
    return std::unique_ptr<FrameVision>(std::make_unique<Recording>(*this));
  }
  Expected<std::unique_ptr<TextStream>> textStream() override {
    std::lock_guard<std::mutex> lock(mutex);
    ++log.textStreams;
    return std::unique_ptr<TextStream>(std::make_unique<test::NoTextMemory>());
  }

  std::mutex mutex;
  Log log;

 private:
  class Recording final : public FrameVision {
   public:
    explicit Recording(RecordingVision& owner) : owner_(owner) {}
    ~Recording() override {
      std::lock_guard<std::mutex> lock(owner_.mutex);
      --owner_.log.framesAlive;
    }
    Expected<std::vector<FaceObservation>> faces(FaceTracks&) override {
      std::lock_guard<std::mutex> lock(owner_.mutex);
      ++owner_.log.faceRequests;
      owner_.log.lastFaceFrame = this;
      if (!owner_.succeed_) return Failure{"no luck"};
      return std::vector<FaceObservation>{};
    }
    Expected<std::vector<TextObservation>> texts(float minimumHeight, TextStream&) override {
      std::lock_guard<std::mutex> lock(owner_.mutex);
      ++owner_.log.textRequests;
      owner_.log.textAfterFacesOnOneFrame &= owner_.log.lastFaceFrame == this;
      owner_.log.textHeight = minimumHeight;
      if (!owner_.succeed_) return Failure{"no luck"};
      return std::vector<TextObservation>{};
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
  return *analyseFrames(source, p, vision);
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

TEST(FrameLoop, AnyNumberOfWorkersGivesWhatOneGives) {
  // Faces on one to three threads beside text on its own, with a cut in the
  // middle, from an engine whose faces and text depend on the frames before:
  // the records come back in frame order, each with its own faces and its
  // own text or none.
  auto luma = [](int i) -> std::uint8_t { return i < 95 ? 50 : 200; };
  for (double textEvery : {0.0, 0.05, 0.5}) {
    for (double fps : {6.0, 30.0}) {
      SCOPED_TRACE(testing::Message() << textEvery << " " << fps);
      std::vector<LoopResult> results;
      for (int workers : {1, 2, 4}) {
        FakeFrameSource source(flatFrames(181, 30, luma));
        test::CountingVision vision;
        Expected<LoopResult> result =
            analyseFrames(source, parameters(fps, textEvery), vision, workers);
        ASSERT_TRUE(result);
        results.push_back(std::move(*result));
      }
      for (std::size_t k = 1; k < results.size(); ++k) {
        EXPECT_EQ(test::described(results[0].frames), test::described(results[k].frames));
        EXPECT_EQ(results[0].cuts, results[k].cuts);
      }
    }
  }
}

TEST(FrameLoop, FacesAreDetectedAtTheStartAtCutsAndEveryHalfSecond) {
  // 30 fps, 6 samples a second, a cut at frame 95: faces are detected at 0,
  // 0.5, 1.0, 1.5 s, at the cut (3.167 s) and every 0.5 s after it; the frames
  // between follow them.
  auto luma = [](int i) -> std::uint8_t { return i < 95 ? 50 : 200; };
  FakeFrameSource source(flatFrames(121, 30, luma));
  test::CountingVision vision;
  Expected<LoopResult> result = analyseFrames(source, parameters(6), vision, 2);
  ASSERT_TRUE(result);
  std::vector<double> detected;
  for (const Frame& frame : result->frames) {
    ASSERT_EQ(1u, frame.faces.size());
    if (frame.faces.front().x == 0) detected.push_back(frame.t);
  }
  EXPECT_EQ((std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3, 3.167, 3.667}), detected);
  EXPECT_EQ(0.02, result->frames[2].faces.front().x);  // followed twice since 0 s
}

TEST(FrameLoop, OneEngineFramePerSampledFrameServesFacesThenText) {
  std::vector<DecodedFrame> frames = flatFrames(31, 30, steady);
  for (DecodedFrame& frame : frames) frame.rotation = DisplayRotation::clockwise90;
  FakeFrameSource source(std::move(frames));
  RecordingVision vision;
  Expected<LoopResult> result = analyseFrames(source, parameters(6), vision);
  ASSERT_TRUE(result);
  EXPECT_EQ(7u, result->frames.size());
  EXPECT_EQ(7, vision.log.framesMade);
  // Frames wait for the analysis threads a few at a time, never more, beside
  // the one in the loop's hand.
  EXPECT_LE(vision.log.mostAlive, static_cast<int>(AnalysisLanes::framesInFlight(1)) + 1);
  EXPECT_EQ(0, vision.log.framesAlive);
  EXPECT_EQ(7, vision.log.faceRequests);
  EXPECT_EQ(3, vision.log.textRequests);
  // Every reading goes through the one stream the lane that reads text owns.
  EXPECT_EQ(1, vision.log.textStreams);
  EXPECT_TRUE(vision.log.textAfterFacesOnOneFrame);
  EXPECT_EQ(0.012f, vision.log.textHeight);
  // The engine is told how each picture is turned for display.
  EXPECT_EQ(std::vector<DisplayRotation>(7, DisplayRotation::clockwise90), vision.log.rotations);
}

TEST(FrameLoop, LargePicturesAreHeldFewAtATime) {
  // Frames of 2560 x 2560 (9.8 MB each) on four workers, text read at every
  // one: a lane that takes frames while the text lane is held up on the
  // first holds three of them at most, not the ten frames in flight.
  class HoldingVision final : public Vision {
   public:
    Expected<std::unique_ptr<FrameVision>> frame(const Picture&, DisplayRotation, double) override {
      std::lock_guard<std::mutex> lock(mutex_);
      mostAlive = std::max(mostAlive, ++alive_);
      changed_.notify_all();
      return std::unique_ptr<FrameVision>(std::make_unique<Held>(*this));
    }
    Expected<std::unique_ptr<TextStream>> textStream() override {
      return std::unique_ptr<TextStream>(std::make_unique<test::NoTextMemory>());
    }
    int mostAlive = 0;

   private:
    class Held final : public FrameVision {
     public:
      explicit Held(HoldingVision& owner) : owner_(owner) {}
      ~Held() override {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        --owner_.alive_;
      }
      Expected<std::vector<FaceObservation>> faces(FaceTracks&) override {
        return std::vector<FaceObservation>{};
      }
      Expected<std::vector<TextObservation>> texts(float, TextStream&) override {
        // The first reading waits until a fourth frame is taken in, or for
        // long enough that it would have been.
        std::unique_lock<std::mutex> lock(owner_.mutex_);
        if (!owner_.waited_) {
          owner_.waited_ = true;
          owner_.changed_.wait_for(lock, std::chrono::seconds(2),
                                   [&] { return owner_.alive_ > 3; });
        }
        return std::vector<TextObservation>{};
      }

     private:
      HoldingVision& owner_;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    int alive_ = 0;
    bool waited_ = false;
  };
  std::vector<DecodedFrame> frames;
  for (int i = 0; i < 8; ++i) frames.push_back({test::flatPicture(2560, 2560, 80), i / 30.0});
  ASSERT_EQ(3u, AnalysisLanes::kHeldBytes / frames.front().picture.heldBytes());
  FakeFrameSource source(std::move(frames));
  HoldingVision vision;
  Expected<LoopResult> result = analyseFrames(source, parameters(30, 0.01), vision, 4);
  ASSERT_TRUE(result);
  EXPECT_EQ(8u, result->frames.size());
  EXPECT_EQ(3, vision.mostAlive);
}

TEST(FrameLoop, FewFaceLanesFindLinesAheadAtOnce) {
  // Stretches of three moving frames on eight workers, text read at every
  // one, the text lane held up on its first reading: the face lanes that
  // find lines ahead of it are two at a time at most, since each holds the
  // detector's tensors. The first two finding ahead wait for a third, and
  // the locating lane waits for them, so that no lane's speed decides.
  class AheadVision final : public Vision {
   public:
    Expected<std::unique_ptr<FrameVision>> frame(const Picture&, DisplayRotation, double) override {
      return std::unique_ptr<FrameVision>(std::make_unique<Ahead>(*this));
    }
    Expected<std::unique_ptr<TextStream>> textStream() override {
      return std::unique_ptr<TextStream>(std::make_unique<test::NoTextMemory>());
    }
    int mostAtOnce = 0;
    int started = 0;

   private:
    class Ahead final : public FrameVision {
     public:
      explicit Ahead(AheadVision& owner) : owner_(owner) {}
      Expected<std::vector<FaceObservation>> faces(FaceTracks&) override {
        return std::vector<FaceObservation>{};
      }
      void findTexts(float) override {
        std::unique_lock<std::mutex> lock(owner_.mutex_);
        owner_.mostAtOnce = std::max(owner_.mostAtOnce, ++owner_.atOnce_);
        if (++owner_.started <= 2) {
          // The first waits for the second (the timeout is only reached if
          // none comes), and both then give a third a while to come.
          owner_.changed_.notify_all();
          owner_.changed_.wait_for(lock, std::chrono::seconds(20),
                                   [&] { return owner_.started >= 2; });
          owner_.changed_.wait_for(lock, std::chrono::milliseconds(200),
                                   [&] { return owner_.atOnce_ > 2; });
        }
        --owner_.atOnce_;
        owner_.changed_.notify_all();
      }
      void locateTexts(float, TextStream&) override {
        // The locating lane is held up too: the frames it takes are not
        // found ahead, and it must not take them all first.
        std::unique_lock<std::mutex> lock(owner_.mutex_);
        owner_.changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return owner_.started >= 2; });
      }
      Expected<std::vector<TextObservation>> texts(float, TextStream&) override {
        std::unique_lock<std::mutex> lock(owner_.mutex_);
        if (!owner_.read_) {
          owner_.read_ = true;
          owner_.changed_.wait_for(lock, std::chrono::seconds(20),
                                   [&] { return owner_.started >= 2 && owner_.atOnce_ == 0; });
        }
        return std::vector<TextObservation>{};
      }

     private:
      AheadVision& owner_;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    int atOnce_ = 0;
    bool read_ = false;
  };
  FakeFrameSource source(
      flatFrames(180, 30, [](int i) { return static_cast<std::uint8_t>(40 + i % 60); }));
  AheadVision vision;
  Expected<LoopResult> result = analyseFrames(source, parameters(6, 0.01), vision, 8);
  ASSERT_TRUE(result);
  EXPECT_EQ(36u, result->frames.size());
  EXPECT_GE(vision.started, 2);
  EXPECT_EQ(AnalysisLanes::kMostFindingAhead, vision.mostAtOnce);
}

TEST(FrameLoop, FailedRequestsStillRecordTheFrame) {
  FakeFrameSource source(flatFrames(6, 30, steady));
  RecordingVision vision(/*succeed=*/false);
  Expected<LoopResult> result = analyseFrames(source, parameters(6), vision);
  ASSERT_TRUE(result);
  ASSERT_EQ(2u, result->frames.size());
  EXPECT_TRUE(result->frames[0].faces.empty());
  ASSERT_TRUE(result->frames[0].text.has_value());
  EXPECT_TRUE(result->frames[0].text->empty());
  EXPECT_FALSE(result->frames[1].text.has_value());
}

TEST(FrameLoop, AnInstallationFaultEndsTheLoopWithItsMessage) {
  // An engine that cannot be loaded.
  class BrokenVision final : public Vision {
   public:
    Expected<std::unique_ptr<FrameVision>> frame(const Picture&, DisplayRotation, double) override {
      ++asked;
      return Failure{"cannot load model shape.dat: truncated"};
    }
    Expected<std::unique_ptr<TextStream>> textStream() override {
      return Failure{"cannot load model shape.dat: truncated"};
    }
    int asked = 0;
  };
  FakeFrameSource source(flatFrames(31, 30, steady));
  BrokenVision vision;
  Expected<LoopResult> result = analyseFrames(source, parameters(6), vision);
  ASSERT_FALSE(result);
  EXPECT_EQ("cannot load model shape.dat: truncated", result.failure().message);
  EXPECT_EQ(1, vision.asked);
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
