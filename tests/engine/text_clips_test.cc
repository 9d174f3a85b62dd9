// On-screen text through the whole tool: text burned in with ffmpeg's drawtext
// by the fixture, read at 720p.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::LineText;

struct Expected {
  std::string text;
  // Where it was drawn, as fractions of the frame: the left edge (or, when
  // `centred`, the centre) and the top.
  double x, y;
  bool centred = false;
};

std::vector<LineText> readAt720p(const std::string& name) {
  test::ToolRun run = test::runTool({"faces", clip(name), "--width", "1280"});
  EXPECT_EQ(0, run.status) << run.err;
  return test::firstFrameText(run.out);
}

TEST(TextClips, LinesAreReadWhereTheyWereDrawn) {
  struct Case {
    const char* clip;
    std::vector<Expected> lines;
  };
  const Case cases[] = {
      {"text-subtitle.mp4",
       {{"The quick brown fox jumps over the lazy dog", 0.5, 600 / 720.0, true}}},
      {"text-lower-third.mp4",
       {{"Eileen Collins", 90 / 1280.0, 525 / 720.0},
        {"Commander, mission STS-93", 90 / 1280.0, 590 / 720.0}}},
      {"text-slide.mp4",
       {{"Quarterly results", 120 / 1280.0, 180 / 720.0},
        {"Revenue grew by 12 percent", 120 / 1280.0, 300 / 720.0},
        {"Next review on 14 March", 120 / 1280.0, 420 / 720.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    std::vector<LineText> lines = readAt720p(c.clip);
    ASSERT_EQ(c.lines.size(), lines.size());
    std::string expected, read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(c.lines[i].text);
      expected += c.lines[i].text + "\n";
      read += lines[i].s + "\n";
      const double x = c.lines[i].centred ? lines[i].x + lines[i].w / 2 : lines[i].x;
      EXPECT_NEAR(c.lines[i].x, x, 0.02);
      EXPECT_NEAR(c.lines[i].y, lines[i].y, 0.02);
    }
    const double cer = static_cast<double>(test::editDistance(expected, read)) / expected.size();
    EXPECT_LE(cer, 0.05) << read;
  }
}

TEST(TextClips, SignsFilmedAtAnAngleAreReadStraight) {
  // The line is cut along its own axes and turned level before it is read;
  // its box in the report stays its upright bounds.
  for (const char* name : {"sign-10.mp4", "sign-20.mp4", "sign-30.mp4"}) {
    SCOPED_TRACE(name);
    test::ToolRun run = test::runTool({"faces", clip(name)});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<std::vector<LineText>> readings = test::textReadings(run.out);
    ASSERT_FALSE(readings.empty());
    for (const std::vector<LineText>& reading : readings) {
      ASSERT_EQ(1u, reading.size());
      EXPECT_LE(test::editDistance("CAFE OPEN DAILY 8-18", reading[0].s), 1u) << reading[0].s;
      // Upright bounds of a turned line: taller than one line.
      EXPECT_GT(reading[0].h, 0.1);
    }
  }
}

TEST(TextClips, AccentsAreKept) {
  const std::pair<const char*, const char*> cases[] = {
      // The first recogniser alone reads "Zurich StraBe GroBe, schone GruBe
      // aus Koln"; the second reads "Koöln", an o with its mark and without,
      // which leaves the mark in doubt, but German knows Köln and not Koln.
      {"text-accents.mp4", "Zürich Straße Größe, schöne Grüße aus Köln"},
      // Ł, Ø and Þ are not a letter and a mark: "nino todz facade, Oresund,
      // porour" alone.
      {"text-letters.mp4", "niño Łódź façade, Øresund, Þórður"},
      // Tesseract's Latin model alone reads "Hà Nôi là thù dô cûùa Viêt Nam".
      {"text-vietnamese.mp4", "Hà Nội là thủ đô của Việt Nam"},
      // The Latin model reads "Viêt", and is sure of it.
      {"text-vietnamese-short.mp4", "Việt Nam xin chào"},
      // Turkish: İ read as i by the first recogniser and as I by the second;
      // ğ, ş and ı by the second alone.
      {"text-turkish.mp4", "İstanbul'da ağaç, Şişli ve Kadıköy güzel"},
  };
  for (auto [name, caption] : cases) {
    SCOPED_TRACE(name);
    test::ToolRun run = test::runTool({"faces", clip(name)});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<LineText> lines = test::firstFrameText(run.out);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(caption, lines[0].s);
  }
  // Over a busy photograph, at the default width and where the file is read
  // at its own size (the detector's box closer to the letters there).
  for (const char* width : {"640", "1280"}) {
    SCOPED_TRACE(width);
    test::ToolRun run = test::runTool({"faces", clip("text-letters-short.mp4"), "--width", width});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<LineText> lines = test::firstFrameText(run.out);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("niño Łódź façade", lines[0].s);
  }
}

TEST(TextClips, CaptionsAreReadWholeAndInTheirLanguage) {
  // The whole picture's search finds this subtitle in pieces ("station to
  // welcome the new trains"); the lower third's finer search finds it whole.
  test::ToolRun run = test::runTool({"faces", clip("text-pieces.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<LineText> lines = test::firstFrameText(run.out);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("Residents gather at the station to welcome the new trains", lines[0].s);

  // The first row is read without a mark; its words take the marks of the
  // language of the second row ("Ges" stays: it is a Polish word too).
  run = test::runTool({"faces", clip("text-two-rows.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  lines = test::firstFrameText(run.out);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("i jeż śpią pod dębem,", lines[0].s.substr(lines[0].s.find(' ') + 1));
}

TEST(TextClips, SmallCaptionsAreReadAtTheFileResolution) {
  // Letters 7 to 8 pixels high at the default decode size; the file holds
  // them at 16 and 18.
  for (const char* name : {"text-small-16.mp4", "text-small-18.mp4"}) {
    SCOPED_TRACE(name);
    test::ToolRun run = test::runTool({"faces", clip(name)});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<LineText> lines = test::firstFrameText(run.out);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Press conference at the town hall, 14 May 2024", lines[0].s);
  }
}

TEST(TextClips, SmallCaptionsOverABusyPictureAreFoundAtTheDefaultSize) {
  // No band: white letters 16 to 24 pixels high, plain or thinly outlined,
  // over a street; 7 to 9 pixels high at the default decode size, where the
  // detector does not see them. The lower third is searched on the file's
  // finer picture.
  for (const char* size : {"720-16", "720-18", "1080-20", "1080-24"}) {
    for (const char* style : {"plain", "outline"}) {
      const std::string name = std::string("text-small-") + size + "-" + style + ".mp4";
      SCOPED_TRACE(name);
      test::ToolRun run = test::runTool({"faces", clip(name)});
      ASSERT_EQ(0, run.status) << run.err;
      const std::vector<LineText> lines = test::firstFrameText(run.out);
      ASSERT_EQ(1u, lines.size());
      const std::string caption = "Press conference at the town hall, 14 May 2024";
      EXPECT_LE(test::editDistance(caption, lines[0].s), 0.05 * caption.size()) << lines[0].s;
      // Plain English takes no mark, even where the second reader gives one.
      EXPECT_TRUE(std::all_of(lines[0].s.begin(), lines[0].s.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) << lines[0].s;
      EXPECT_GT(lines[0].y, 0.85);
    }
  }
}

TEST(TextClips, ACaptionChangedInPlaceIsReadAnew) {
  // "Take 10" to "Take 13", one digit changing every half second in the same
  // place: every reading has the number on screen at its time.
  test::ToolRun run = test::runTool({"faces", clip("text-counter.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<std::string> read;
  for (const std::vector<LineText>& lines : test::textReadings(run.out)) {
    read.push_back(lines.size() == 1 ? lines[0].s : std::to_string(lines.size()) + " lines");
  }
  EXPECT_EQ((std::vector<std::string>{"Take 10", "Take 11", "Take 12", "Take 13"}), read);
}

TEST(TextClips, AKaraokeLineLitWordByWordIsOneLine) {
  // The detector splits the line where the colour changes, and the second
  // reader takes the i at the change for a dotless ı: still one line, with
  // no letter doubled or added.
  test::ToolRun run = test::runTool({"faces", clip("text-karaoke.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  const std::vector<std::vector<LineText>> readings = test::textReadings(run.out);
  ASSERT_EQ(5u, readings.size());
  for (const std::vector<LineText>& lines : readings) {
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("We sing along all night", lines[0].s);
  }
}

TEST(TextClips, NoLineOnAFrameWithoutText) {
  test::ToolRun run = test::runTool({"faces", clip("text-none.mp4"), "--width", "1280"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"text\":[]")) << run.out;
  EXPECT_EQ(std::string::npos, run.out.find("\"s\":"));
}

TEST(TextClips, TextMemberFollowsTheSchedule) {
  // Two frames 0.2 s apart: text on the first only; none at all with 0.
  test::ToolRun run = test::runTool({"faces", clip("text-slide.mp4")});
  ASSERT_EQ(0, run.status);
  EXPECT_EQ(std::vector<double>{0}, test::textTimes(run.out));
  test::ToolRun off = test::runTool({"faces", clip("text-slide.mp4"), "--text-every", "0"});
  ASSERT_EQ(0, off.status);
  EXPECT_EQ(std::string::npos, off.out.find("\"text\""));
}

}  // namespace
}  // namespace trimbay
