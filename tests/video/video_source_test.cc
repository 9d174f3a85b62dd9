#include "video/video_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;

struct Decoded {
  std::vector<double> times;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Opens `name`, decodes [start, end) and collects the frames' times and the
// size of the last picture.
Decoded decode(const std::string& name, double start, double end, double limit = 640) {
  VideoSource source;
  Decoded decoded;
  EXPECT_TRUE(source.open(clip(name)));
  EXPECT_TRUE(source.beginDecoding(start, end, limit));
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    decoded.times.push_back(frame->presentationTime);
    std::optional<LumaPlane> plane = readLumaPlane(frame->picture);
    EXPECT_TRUE(plane);
    if (plane) {
      decoded.width = plane->width;
      decoded.height = plane->height;
    }
  }
  EXPECT_FALSE(source.readFailure());
  return decoded;
}

TEST(VideoSource, LoadsTrackProperties) {
  struct Case {
    const char* name;
    double width, height;
    float fps;
    double duration;
  };
  const Case cases[] = {
      {"cuts.mp4", 640, 360, 30, 5.034},
      {"grey25.mp4", 320, 240, 25, 2},
      {"hd.mp4", 1920, 1080, 30, 1},
      {"ntsc.mp4", 640, 360, static_cast<float>(30000.0 / 1001.0), 6.006},
      // The film, not the poster or the thumbnail track before it.
      {"poster.mp4", 640, 360, 30, 5.034},
      {"poster.mkv", 640, 360, 30, 5.034},
      {"thumbnail.mkv", 640, 360, 30, 5.034},
      // Two films the default mark does not tell apart: the bigger picture.
      {"preview.mkv", 640, 360, 30, 5.034},
      {"preview-unmarked.mkv", 640, 360, 30, 5.034},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoSource source;
    ASSERT_TRUE(source.open(clip(c.name)));
    EXPECT_EQ(c.width, source.naturalSize().width);
    EXPECT_EQ(c.height, source.naturalSize().height);
    EXPECT_EQ(c.fps, source.frameRate());
    EXPECT_NEAR(c.duration, source.assetDuration(), 0.0015);
  }
}

TEST(VideoSource, DisplayRotationAndUnstatedDuration) {
  struct Case {
    const char* name;
    DisplayRotation rotation;
    bool statesDuration;
  };
  const Case cases[] = {
      {"portrait-upright.mp4", DisplayRotation::upright, true},
      {"portrait-rotated-90.mp4", DisplayRotation::clockwise90, true},
      {"portrait-rotated-180.mp4", DisplayRotation::halfTurn, true},
      {"portrait-rotated-270.mp4", DisplayRotation::clockwise270, true},
      {"pipe.mkv", DisplayRotation::upright, false},
      {"pipe.webm", DisplayRotation::upright, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoSource source;
    ASSERT_TRUE(source.open(clip(c.name)));
    EXPECT_EQ(c.rotation, source.rotation());
    EXPECT_EQ(c.statesDuration, !std::isnan(source.assetDuration()));
    // Every picture carries the track's rotation.
    ASSERT_TRUE(source.beginDecoding(0, 0.1, 640));
    std::optional<DecodedFrame> frame = source.nextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(c.rotation, frame->rotation);
  }
}

TEST(VideoSource, PicturesTellHowLongTheyShow) {
  VideoSource source;
  ASSERT_TRUE(source.open(clip("pipe.mkv")));
  ASSERT_TRUE(source.beginDecoding(0, INFINITY, 640));
  std::optional<DecodedFrame> last;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) last = std::move(frame);
  EXPECT_FALSE(source.readFailure());
  ASSERT_TRUE(last);
  EXPECT_NEAR(3.0, last->presentationTime + last->duration, 1e-9);
}

TEST(VideoSource, TransportStreamFromItsFirstPictureAndSeekingOnItsClock) {
  // The broadcast clock starts at 31.4 s, the audio 23 ms before the video.
  Decoded first = decode("audio-first.ts", 0, 0.2);
  ASSERT_EQ(5u, first.times.size());
  EXPECT_EQ(0, first.times.front());

  // A keyframe a second: a range at 8 s decodes from the keyframe at 8 s, not
  // from the start of the file.
  VideoSource source;
  ASSERT_TRUE(source.open(clip("audio-first.ts")));
  ASSERT_TRUE(source.beginDecoding(8, 8.5, 640));
  std::vector<double> times;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    times.push_back(frame->presentationTime);
  }
  EXPECT_FALSE(source.readFailure());
  ASSERT_EQ(13u, times.size());
  EXPECT_NEAR(8.0, times.front(), 1e-9);
  EXPECT_LT(source.picturesDecoded(), 60);

  // The time search lands after the keyframe a range start between two
  // keyframes needs; reading starts again further back, and no picture of
  // the range is lost.
  for (double start : {0.5, 7.5, 9.9}) {
    SCOPED_TRACE(start);
    Decoded late = decode("audio-first.ts", start, start + 0.1);
    ASSERT_FALSE(late.times.empty());
    EXPECT_NEAR(start + 0.02, late.times.front(), 1e-9);
  }
}

TEST(VideoSource, FileCutBetweenTwoPicturesFailsOnlyWhereTheRangeReachesTheCut) {
  // The file holds the first 60 pictures of 120 (2 s of 4).
  VideoSource source;
  ASSERT_TRUE(source.open(clip("cut-short.mp4")));
  ASSERT_TRUE(source.beginDecoding(1, 3, 640));
  int frames = 0;
  while (source.nextFrame()) ++frames;
  std::optional<ReadFailure> failure = source.readFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ("the file is cut short: its index lists pictures that are not there",
            failure->description);

  EXPECT_EQ(60u, decode("cut-short.mp4", 0, 2).times.size());
}

TEST(VideoSource, NoVideoTrackMessages) {
  for (const char* name :
       {"audio.m4a", "text.mp4", "empty.mp4", "folder.mp4", "no-index.mp4", "missing.mp4"}) {
    SCOPED_TRACE(name);
    VideoSource source;
    Expected<void> opened = source.open(clip(name));
    ASSERT_FALSE(opened);
    EXPECT_EQ("no video track in " + clip(name), opened.failure().message);
  }
}

TEST(VideoSource, DecodesAtTheDecodeSizeInNv12) {
  struct Case {
    const char* name;
    double limit;
    std::int64_t width, height;
  };
  const Case cases[] = {
      {"hd.mp4", 640, 640, 360},
      {"hd.mp4", 1000, 1000, 562},
      {"portrait.mp4", 640, 640, 1138},
      {"grey25.mp4", 640, 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    Decoded decoded = decode(c.name, 0, 0.2, c.limit);
    ASSERT_FALSE(decoded.times.empty());
    EXPECT_EQ(c.width, decoded.width);
    EXPECT_EQ(c.height, decoded.height);
  }
}

TEST(VideoSource, PicturesCarryTheExactLumaAndNeutralChroma) {
  VideoSource source;
  ASSERT_TRUE(source.open(clip("grey25.mp4")));
  ASSERT_TRUE(source.beginDecoding(0, 1, 640));
  std::optional<DecodedFrame> frame = source.nextFrame();
  ASSERT_TRUE(frame);
  const PlaneView& luma = frame->picture.lumaView();
  const PlaneView& chroma = frame->picture.chromaView();
  ASSERT_EQ(320, luma.width);
  ASSERT_EQ(240, luma.height);
  ASSERT_GE(luma.bytesPerRow, 320);
  EXPECT_EQ(160, chroma.width);
  EXPECT_EQ(120, chroma.height);
  for (std::int64_t y = 0; y < luma.height; ++y) {
    for (std::int64_t x = 0; x < luma.width; ++x) {
      ASSERT_EQ(100, luma.base[y * luma.bytesPerRow + x]) << x << "," << y;
    }
  }
  for (std::int64_t y = 0; y < chroma.height; ++y) {
    for (std::int64_t x = 0; x < 2 * chroma.width; ++x) {
      ASSERT_EQ(128, chroma.base[y * chroma.bytesPerRow + x]) << x << "," << y;
    }
  }
}

// A picture with an alpha plane is what a viewer sees over black: the
// transparent half, letters and all, is black; the opaque half keeps its grey.
TEST(VideoSource, TransparentPixelsAreBlack) {
  for (const char* name : {"alpha.webm", "alpha.mov"}) {
    SCOPED_TRACE(name);
    VideoSource source;
    ASSERT_TRUE(source.open(clip(name)));
    ASSERT_TRUE(source.beginDecoding(0, 1, 640));
    std::optional<DecodedFrame> frame = source.nextFrame();
    ASSERT_TRUE(frame);
    const PlaneView& luma = frame->picture.lumaView();
    ASSERT_EQ(320, luma.width);
    int brightestSeeThrough = 0, darkestOpaque = 255;
    for (std::int64_t y = 0; y < luma.height; ++y) {
      for (std::int64_t x = 0; x < luma.width; ++x) {
        const int level = luma.base[y * luma.bytesPerRow + x];
        // The scaler blends one column either side of the edge.
        if (x < 158) brightestSeeThrough = std::max(brightestSeeThrough, level);
        if (x > 161) darkestOpaque = std::min(darkestOpaque, level);
      }
    }
    EXPECT_LE(brightestSeeThrough, 17);
    EXPECT_GE(darkestOpaque, 120);
  }
}

// HLG and PQ copies of an SDR clip, made with SDR white at BT.2408's
// 203 cd/m² (75% of HLG's signal), come through the tone map with the SDR
// copy's levels: the same within a level on average, below the highlights
// that the curve presses down.
TEST(VideoSource, HdrCopiesHaveTheSdrLevels) {
  const auto firstLuma = [](const char* name) {
    VideoSource source;
    EXPECT_TRUE(source.open(clip(name)));
    EXPECT_TRUE(source.beginDecoding(0, 1, 640));
    std::vector<int> levels;
    if (std::optional<DecodedFrame> frame = source.nextFrame()) {
      const PlaneView& luma = frame->picture.lumaView();
      for (std::int64_t y = 0; y < luma.height; ++y) {
        for (std::int64_t x = 0; x < luma.width; ++x) {
          levels.push_back(luma.base[y * luma.bytesPerRow + x]);
        }
      }
    }
    return levels;
  };
  const std::vector<int> sdr = firstLuma("sdr.mp4");
  ASSERT_EQ(640u * 360u, sdr.size());
  for (const char* name : {"hdr-arib-std-b67.mp4", "hdr-smpte2084.mp4"}) {
    SCOPED_TRACE(name);
    const std::vector<int> hdr = firstLuma(name);
    ASSERT_EQ(sdr.size(), hdr.size());
    // By band of the SDR level: dark, shadows, mid-tones, skin.
    for (int low = 16; low < 200; low += 46) {
      double difference = 0;
      int count = 0;
      for (std::size_t i = 0; i < sdr.size(); ++i) {
        if (sdr[i] < low || sdr[i] >= low + 46) continue;
        difference += hdr[i] - sdr[i];
        ++count;
      }
      ASSERT_GT(count, 0);
      EXPECT_NEAR(0, difference / count, 1.0) << "levels " << low << " to " << low + 45;
    }
  }
}

TEST(VideoSource, DeliversExactlyTheRoundedRange) {
  // 30000/1001 fps with B-frames and a keyframe a second: the range starts
  // mid-GOP and ends between two frames.
  const double frame = 1001.0 / 30000.0;
  Decoded decoded = decode("ntsc.mp4", 2.5, 3.5);
  ASSERT_FALSE(decoded.times.empty());
  // First frame at or after 2.5 s (frame 75 at 2.5025), last one before 3.5 s.
  EXPECT_NEAR(75 * frame, decoded.times.front(), 1e-6);
  EXPECT_NEAR(104 * frame, decoded.times.back(), 1e-6);
  EXPECT_EQ(30u, decoded.times.size());
  for (std::size_t i = 1; i < decoded.times.size(); ++i) {
    EXPECT_LT(decoded.times[i - 1], decoded.times[i]);
  }
}

TEST(VideoSource, RangeEndIsExcludedOnTheSixHundredthClock) {
  // 25 fps: frame 10 lies at exactly 0.4 s, the end of the range.
  Decoded decoded = decode("grey25.mp4", 0, 0.4);
  ASSERT_EQ(10u, decoded.times.size());
  EXPECT_DOUBLE_EQ(0.36, decoded.times.back());
  // An end less than half a tick past 0.4 s rounds down to it.
  EXPECT_EQ(10u, decode("grey25.mp4", 0, 0.4008).times.size());
  EXPECT_EQ(11u, decode("grey25.mp4", 0, 0.4009).times.size());
}

TEST(VideoSource, NegativeStartReadsFromTheBeginning) {
  Decoded decoded = decode("grey25.mp4", -1, 0.2);
  ASSERT_EQ(5u, decoded.times.size());
  EXPECT_EQ(0, decoded.times.front());
}

TEST(VideoSource, TruncatedFileFailsReading) {
  VideoSource source;
  ASSERT_TRUE(source.open(clip("truncated.mp4")));
  ASSERT_TRUE(source.beginDecoding(0, source.assetDuration(), 640));
  int frames = 0;
  while (source.nextFrame()) ++frames;
  EXPECT_GT(frames, 0);
  std::optional<ReadFailure> failure = source.readFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ("Invalid data found when processing input", failure->description);

  // The part before the damage reads whole.
  VideoSource early;
  ASSERT_TRUE(early.open(clip("truncated.mp4")));
  ASSERT_TRUE(early.beginDecoding(0, 1, 640));
  while (early.nextFrame()) {
  }
  EXPECT_FALSE(early.readFailure());
}

}  // namespace
}  // namespace trimbay
