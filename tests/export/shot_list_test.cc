// Shots between cuts as a list, an edit decision list and a timeline.
#include "export/shot_list.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/shot_formats.h"

namespace trimbay {
namespace {

// A report at `fps` of `duration` seconds with `cuts`, sampled every
// `step`; the frames from 1 s on have a face, and every other one is a text
// reading with a line.
Report reportWith(double fps, double duration, std::vector<double> cuts, double step = 0.5) {
  Report report;
  report.fps = fps;
  report.duration = duration;
  report.cuts = std::move(cuts);
  int k = 0;
  for (double t = 0; t < duration - 1e-9; t += step, ++k) {
    Frame frame;
    frame.t = std::round(t * 1000) / 1000;
    if (t >= 1) frame.faces.push_back(Face{});
    if (k % 2 == 0) frame.text = std::vector<TextLine>{TextLine{0, 0, 0.1, 0.1, "a"}};
    report.frames.push_back(frame);
  }
  return report;
}

TEST(ShotList, ShotsRunFromCutToCutInTheFilesFrames) {
  // 29.97: the cut at frame 60 is written 2.002; the range starts 10 s in.
  const FrameRate rate = frameRateOf(29.97f);
  const std::vector<Shot> shots = shotsOf(reportWith(29.97f, 4, {2.002}), 10, rate);
  ASSERT_EQ(2u, shots.size());
  EXPECT_EQ(300, shots[0].firstFrame);  // 10 s in
  EXPECT_EQ(359, shots[0].lastFrame);
  EXPECT_EQ(360, shots[1].firstFrame);
  EXPECT_EQ(419, shots[1].lastFrame);  // 14 s is frame 420, the next range's
  EXPECT_DOUBLE_EQ(12.002, shots[1].start);
  EXPECT_EQ(5u, shots[0].sampled);  // 0, 0.5, 1, 1.5, 2 (2 < 2.002)
  EXPECT_EQ(3u, shots[0].withFaces);
  EXPECT_EQ(3u, shots[0].withText);
  EXPECT_EQ(3u, shots[1].sampled);
}

TEST(ShotList, CutsAtTheEdgesAndNoFramesMakeNoEmptyShot) {
  const FrameRate rate = frameRateOf(25);
  EXPECT_EQ(1u, shotsOf(reportWith(25, 2, {0, 2}), 0, rate).size());
  EXPECT_TRUE(shotsOf(Report{}, 0, rate).empty());
}

TEST(ShotFormats, CsvAndEdlGiveEachShotItsFramesAndTimecodes) {
  const FrameRate rate = frameRateOf(29.97f);
  const std::vector<Shot> shots = shotsOf(reportWith(29.97f, 70, {60.06}), 0, rate);
  EXPECT_EQ(
      "shot,start,end,duration,first_frame,last_frame,sampled_frames,frames_with_faces,"
      "frames_with_text\n"
      "1,0.000,60.060,60.060,0,1799,121,119,61\n"
      "2,60.060,70.000,9.940,1800,2097,19,19,9\n",
      shotsCsv(shots));
  EXPECT_EQ(
      "TITLE: talk.mp4\nFCM: DROP FRAME\n"
      "\n001  AX       V     C        00:00:00;00 00:01:00;02 00:00:00;00 00:01:00;02\n"
      "* FROM CLIP NAME: talk.mp4\n"
      "\n002  AX       V     C        00:01:00;02 00:01:10;00 00:01:00;02 00:01:10;00\n"
      "* FROM CLIP NAME: talk.mp4\n",
      shotsEdl(shots, rate, "talk.mp4"));
}

TEST(ShotFormats, TheTimelineHasOneClipPerShotOnOneVideoTrack) {
  const FrameRate rate = frameRateOf(25);
  const std::vector<Shot> shots = shotsOf(reportWith(25, 4, {1, 3}), 0, rate);
  const auto timeline =
      nlohmann::json::parse(shotsOtio(shots, rate, "a b.mp4", "file:///v/a%20b.mp4"));
  EXPECT_EQ("Timeline.1", timeline["OTIO_SCHEMA"]);
  const auto& track = timeline["tracks"]["children"][0];
  EXPECT_EQ("Track.1", track["OTIO_SCHEMA"]);
  EXPECT_EQ("Video", track["kind"]);
  ASSERT_EQ(3u, track["children"].size());
  const auto& second = track["children"][1];
  EXPECT_EQ("Clip.1", second["OTIO_SCHEMA"]);
  EXPECT_EQ(25, second["source_range"]["start_time"]["value"]);
  EXPECT_EQ(50, second["source_range"]["duration"]["value"]);
  EXPECT_EQ(25, second["source_range"]["duration"]["rate"]);
  EXPECT_EQ("file:///v/a%20b.mp4", second["media_reference"]["target_url"]);
}

}  // namespace
}  // namespace trimbay
