// On-screen text as cues: one cue per line for as long as it is read, and
// the subtitle files that carry them.
#include "answers/text_cues.h"

#include <gtest/gtest.h>

#include "export/subtitle_formats.h"

namespace trimbay {
namespace {

// A report whose text readings, every half second, read `readings[k]`.
Report readings(const std::vector<std::vector<TextLine>>& lines, double duration) {
  Report report;
  report.duration = duration;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Frame reading;
    reading.t = 0.5 * static_cast<double>(k);
    reading.text = lines[k];
    report.frames.push_back(reading);
    Frame between;  // a sampled frame without a reading
    between.t = reading.t + 0.25;
    report.frames.push_back(between);
  }
  return report;
}

const TextLine kCaption{0.2, 0.8, 0.6, 0.06, "Press conference at the town hall"};
const TextLine kTitle{0.1, 0.1, 0.3, 0.08, "NEWS"};

TextLine with(TextLine line, const std::string& s, double dx = 0) {
  line.s = s;
  line.x += dx;
  return line;
}

TEST(TextCues, ALineReadAgainAtItsPlaceIsOneCueUntilItIsGone) {
  // Read with a letter wrong once, missed once, then gone at 3 s.
  const Report report = readings({{},
                                  {kCaption, kTitle},
                                  {with(kCaption, "Press conference at the town hal")},
                                  {},
                                  {kCaption, kTitle},
                                  {kCaption},
                                  {},
                                  {}},
                                 4);
  const std::vector<TextCue> cues = textCuesOf(report, 100);
  ASSERT_EQ(3u, cues.size());
  // By start, then top first: the title, the caption, the title again.
  EXPECT_EQ("NEWS", cues[0].text);
  EXPECT_DOUBLE_EQ(100.5, cues[0].start);
  EXPECT_DOUBLE_EQ(101, cues[0].end);
  EXPECT_EQ(kCaption.s, cues[1].text);
  EXPECT_DOUBLE_EQ(100.5, cues[1].start);
  EXPECT_DOUBLE_EQ(103, cues[1].end);
  EXPECT_EQ(4u, cues[1].readings);
  EXPECT_EQ("NEWS", cues[2].text);  // back after two readings: a cue of its own
  EXPECT_DOUBLE_EQ(102, cues[2].start);
  EXPECT_DOUBLE_EQ(102.5, cues[2].end);
}

TEST(TextCues, OtherTextOrAnotherPlaceIsAnotherCue) {
  const Report report = readings({{kCaption},
                                  {with(kCaption, "Weather for the weekend ahead")},
                                  {with(kCaption, kCaption.s, 0.5)}},
                                 1.5);
  const std::vector<TextCue> cues = textCuesOf(report, 0);
  ASSERT_EQ(3u, cues.size());
  EXPECT_DOUBLE_EQ(0.5, cues[0].end);
  EXPECT_DOUBLE_EQ(1.5, cues[2].end);  // still on screen where the range ends
}

TEST(TextCues, NewTextAtThePlaceIsANewCueAndAMixAtTheChangeIsNone) {
  // Subtitles that follow each other at one place, differing in one letter
  // ("line 1", "line 2"), the first read wrong once; at the change the
  // reading mixes the two. And on a band, a mix unlike either between two
  // captions is dropped.
  const TextLine one = with(kCaption, "Subtitle line 1"), two = with(kCaption, "Subtitle line 2");
  const Report report = readings({{one},
                                  {with(one, "Subtitle line l")},
                                  {one},
                                  {with(one, "SuBtitle lime 12")},
                                  {two},
                                  {two},
                                  {two}},
                                 3.5);
  const std::vector<TextCue> cues = textCuesOf(report, 0);
  ASSERT_EQ(2u, cues.size());
  EXPECT_EQ("Subtitle line 1", cues[0].text);
  EXPECT_DOUBLE_EQ(0, cues[0].start);
  EXPECT_DOUBLE_EQ(2, cues[0].end);  // the mix, close to it, taken for a misreading
  EXPECT_EQ("Subtitle line 2", cues[1].text);
  EXPECT_DOUBLE_EQ(2, cues[1].start);
  EXPECT_DOUBLE_EQ(3.5, cues[1].end);

  const TextLine first = with(kCaption, "Welcome back to the evening news");
  const TextLine next = with(kCaption, "Tonight we look at the city budget");
  const std::vector<TextCue> band =
      textCuesOf(readings({{first},
                           {first},
                           {with(kCaption, "Wonightewealookoaththeicityrbudgets")},
                           {next},
                           {next}},
                          2.5),
                 0);
  ASSERT_EQ(2u, band.size());
  EXPECT_DOUBLE_EQ(1, band[0].end);
  EXPECT_DOUBLE_EQ(1.5, band[1].start);
}

TEST(SubtitleFormats, SrtAndVttCarryTimesTextAndPlace) {
  std::vector<TextCue> cues(1);
  cues[0].start = 3661.5;
  cues[0].end = 3663.25;
  cues[0].text = "Q&A <live> --> now";
  cues[0].x = 0.2;
  cues[0].y = 0.8;
  cues[0].w = 0.6;
  EXPECT_EQ("1\n01:01:01,500 --> 01:01:03,250\nQ&A <live> --> now\n\n", cuesSrt(cues));
  EXPECT_EQ(
      "WEBVTT\n\n01:01:01.500 --> 01:01:03.250 line:80.0% position:50.0% align:center\n"
      "Q&amp;A &lt;live&gt; --&gt; now\n\n",
      cuesVtt(cues));
}

}  // namespace
}  // namespace trimbay
