/*
 * Pins down the exact text of a report, from single numbers and strings up to the whole document,
 * and its way back through the reader. Values are compared as text, because member order, escapes
 * and the digits of a number are all part of what is fixed. The document tests share one sample
 * report, which they encode, spoil or read back. A value that JSON has no form for has to surface
 * as a failure naming its place, not as a damaged document.
 */
#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/report_encoding.h"
#include "report/report_reader.h"
#include "report/round_thousandths.h"

namespace trimbay {
namespace {

// The failure flag is checked before the text is used, so a refused number shows up in the
// comparisons as "<failed>".
std::string numberText(double value) {
  JsonWriter writer;
  writer.number(value);
  return writer.failed() ? "<failed>" : writer.text();
}

std::string stringText(std::string_view value) {
  JsonWriter writer;
  writer.string(value);
  return writer.text();
}

TEST(RoundThousandths, HalvesGoAwayFromZero) {
  struct Case {
    double in, out;
  };
  // 0.0625 and 2.0625 are exact in binary, so they are true halves: 62.5 goes to 63 and 2062.5 to
  // 2063, where rounding halves to even would give 62 and 2062.
  const Case cases[] = {
      {0.0625, 0.063}, {-0.0625, -0.063}, {0.0624, 0.062}, {1.0 / 6, 0.167},
      {2.0625, 2.063}, {1.0004, 1.0},     {2, 2},          {12345.6785, 12345.679},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, roundThousandths(c.in));
  }
  // The result is negative zero, which compares equal to 0; only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(roundThousandths(-0.0003)));
  EXPECT_TRUE(std::isnan(roundThousandths(NAN)));
  EXPECT_EQ(INFINITY, roundThousandths(INFINITY));
}

TEST(JsonWriter, NumbersInShortestRoundTripForm) {
  struct Case {
    double value;
    const char* text;
  };
  // The widened floats show their full double digits, since 29.97 would read back as a different
  // double. Whole values change form between 2^53, still in plain digits, and 1e16.
  const Case cases[] = {
      {25, "25"},
      {2, "2"},
      {0, "0"},
      {-0.0, "-0"},
      {0.063, "0.063"},
      {1.1, "1.1"},
      {static_cast<double>(29.97f), "29.969999313354492"},
      {static_cast<double>(0.9f), "0.8999999761581421"},
      {1.0 / 3, "0.3333333333333333"},
      {-2.5, "-2.5"},
      {1e-7, "1e-07"},
      {1e22, "1e+22"},
      // Whole values below 2^53 in plain digits, however many zeros they end in.
      {100000, "100000"},
      {-99998, "-99998"},
      {-1e15, "-1000000000000000"},
      {9007199254740991, "9007199254740991"},
      {9007199254740992, "9007199254740992"},
      {1e16, "1e+16"},
      {100000.5, "100000.5"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, numberText(c.value));
  }
  EXPECT_EQ("<failed>", numberText(NAN));
  EXPECT_EQ("<failed>", numberText(INFINITY));
  EXPECT_EQ("<failed>", numberText(-INFINITY));
}

TEST(JsonWriter, StringEscapes) {
  struct Case {
    std::string value;
    const char* text;
  };
  // The string with a NUL is built with its length, 6, as it would otherwise end at "nul".
  // Malformed input gives one replacement character per bad byte: the two bytes of a cut-off
  // three-byte character become two.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a/b", R"("a\/b")"},
      {"tab\tnew\nline\rfeed\fbell\b", R"("tab\tnew\nline\rfeed\fbell\b")"},
      {std::string("nul\0x\x1f", 6), R"("nul\u0000x\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"Café ü 日本 😀", "\"Café ü 日本 😀\""},
      {"e\xCC\x81", "\"e\xCC\x81\""},
      {"", R"("")"},
      // Malformed UTF-8 cannot reach the output as it is.
      {"bad \xff end", "\"bad \xEF\xBF\xBD end\""},
      {"cut \xE6\x97", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, stringText(c.value));
  }
}

// The three frames cover the three states of text: read with no line found, read with one line,
// and not read at all. Other tests address its frames, face, line and single cut by index, so
// changing the layout here breaks them.
Report sampleReport() {
  Report report;
  report.width = 1920;
  report.height = 1080;
  report.fps = static_cast<double>(29.97f);
  report.duration = 4;
  Frame first{0, {}, std::vector<TextLine>{}};
  Face face{0.25, 0.1, 0.2, 0.3, 0.5, 0.125, 0.122, 0.878, static_cast<double>(0.9f)};
  TextLine line{0.063, 0, 0.5, 0.05, "Hello \"world\" / ok"};
  Frame second{0.167, {face}, std::vector<TextLine>{line}};
  Frame third{0.333, {}, std::nullopt};
  report.frames = {first, second, third};
  report.cuts = {2.063};
  return report;
}

// An empty list of lines is written as "text":[], while a frame without a reading has no text
// member, so the two stay distinguishable.
TEST(ReportEncoding, WholeDocumentInTableOrder) {
  EXPECT_EQ(R"({"width":1920,"height":1080,"fps":29.969999313354492,"duration":4,"frames":[)"
            R"({"t":0,"faces":[],"text":[]},)"
            R"({"t":0.167,"faces":[{"x":0.25,"y":0.1,"w":0.2,"h":0.3,"mouth":0.5,"lip":0.125,)"
            R"("top":0.122,"bottom":0.878,"conf":0.8999999761581421}],)"
            R"("text":[{"x":0.063,"y":0,"w":0.5,"h":0.05,"s":"Hello \"world\" \/ ok"}]},)"
            R"({"t":0.333,"faces":[]}],"cuts":[2.063]})",
            *encodeReport(sampleReport()));
}

TEST(ReportReader, ReadsBackWhatTheWriterWrote) {
  Expected<std::string> written = encodeReport(sampleReport());
  ASSERT_TRUE(written);
  std::optional<Report> read = readReport(*written);
  ASSERT_TRUE(read);
  // Encoding again and comparing the texts covers every written member without needing equality on
  // Report.
  EXPECT_EQ(*written, *encodeReport(*read));
  // A member missing or of the wrong kind, anywhere, is no report; one the
  // report does not define is passed over.
  for (const char* spoiled : {"\"lip\":0.125,", "\"width\":1920,", "\"t\":0.333,"}) {
    std::string text = *written;
    text.erase(text.find(spoiled), std::string(spoiled).size());
    EXPECT_FALSE(readReport(text)) << spoiled;
  }
  std::string wrongKind = *written;
  // The first "1920" is the width, which has to be a whole number; 19.5 keeps the JSON valid, so
  // only the kind of the value is wrong.
  wrongKind.replace(wrongKind.find("1920"), 4, "19.5");
  EXPECT_FALSE(readReport(wrongKind));
  std::string extra = *written;
  // Position 1 is just after the opening brace, which makes the unknown member the first of the
  // document.
  extra.insert(1, "\"more\":[1],");
  EXPECT_TRUE(readReport(extra));
}

TEST(ReportEncoding, EmptyReportHasSixMembers) {
  Report report;
  report.width = 640;
  report.height = 360;
  report.fps = 25;
  report.duration = 0.5;
  EXPECT_EQ(R"({"width":640,"height":360,"fps":25,"duration":0.5,"frames":[],"cuts":[]})",
            *encodeReport(report));
  // A frame keeps its faces member even when the list is empty; only text may be absent.
  report.frames.push_back(Frame{0, {}, std::nullopt});
  EXPECT_EQ(
      R"({"width":640,"height":360,"fps":25,"duration":0.5,"frames":[{"t":0,"faces":[]}],"cuts":[]})",
      *encodeReport(report));
}

TEST(ReportEncoding, ANumberJsonCannotCarryFailsTheWholeDocumentAndIsNamed) {
  // Each setter spoils one value at the path beside it. The sample already has one cut, so the one
  // pushed on lands at cuts[1].
  const std::pair<const char*, void (*)(Report&, double)> places[] = {
      {"fps", [](Report& r, double v) { r.fps = v; }},
      {"duration", [](Report& r, double v) { r.duration = v; }},
      {"cuts[1]", [](Report& r, double v) { r.cuts.push_back(v); }},
      {"frames[2].t", [](Report& r, double v) { r.frames[2].t = v; }},
      {"frames[1].faces[0].conf", [](Report& r, double v) { r.frames[1].faces[0].conf = v; }},
      {"frames[1].faces[0].mouth", [](Report& r, double v) { r.frames[1].faces[0].mouth = v; }},
      {"frames[1].text[0].h", [](Report& r, double v) { (*r.frames[1].text)[0].h = v; }},
  };
  for (const auto& [name, set] : places) {
    for (auto [bad, spelled] : {std::pair{NAN, "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}}) {
      const std::string message = std::string("cannot encode report: ") + name + " is " + spelled;
      SCOPED_TRACE(message);
      // A fresh report for each case keeps an earlier bad value from being the one named.
      Report report = sampleReport();
      set(report, bad);
      Expected<std::string> encoded = encodeReport(report);
      ASSERT_FALSE(encoded);
      EXPECT_EQ(message, encoded.failure().message);
    }
  }
  // The first value that cannot be written is the one named.
  Report report = sampleReport();
  // Frames are written before cuts, so the time is reached first although both values are bad.
  report.frames[0].t = NAN;
  report.cuts[0] = INFINITY;
  EXPECT_EQ("cannot encode report: frames[0].t is nan", encodeReport(report).failure().message);
}

}  // namespace
}  // namespace trimbay
