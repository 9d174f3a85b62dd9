// Reports the tool could not have written are refused with why, before
// anything is drawn or exported from them.
#include "report/report_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "export/export_command.h"
#include "report/report_reader.h"

namespace trimbay {
namespace {

// A report as the tool writes it, with `change` put in place of `{}`.
std::string reportWith(const std::string& change) {
  std::string text =
      R"({"width":640,"height":360,"fps":29.97,"duration":2,"frames":[)"
      R"({"t":0,"faces":[{"x":0.3,"y":0.1,"w":0.2,"h":0.35,"mouth":0.2,"lip":0.07,)"
      R"("top":0,"bottom":1,"conf":0.9}],"text":[{"x":0.25,"y":0.8,"w":0.5,"h":0.09,"s":"A"}]},)"
      R"({"t":0.5,"faces":[]},{"t":1.9995,"faces":[]}],"cuts":[1]})";
  if (change.empty()) return text;
  const std::size_t colon = change.find(':');
  std::string key(1, '"');
  key.append(change, 0, colon);
  key.append("\":");
  const std::size_t at = text.find(key) + key.size();
  const std::size_t end = text.find_first_of(",}", text[at] == '[' ? text.find(']', at) : at);
  std::string changed(text, 0, at);
  changed.append(change, colon + 1);
  changed.append(text, end);
  return changed;
}

TEST(ReportCheck, ReportsTheToolCouldNotHaveWrittenAreRefusedWithWhy) {
  struct Case {
    const char* change;  // member:value, for the first member of that name
    const char* why;     // empty: accepted
  };
  const Case cases[] = {
      {"", ""},
      {"fps:0", ""},  // a file that states no rate
      {"fps:1e308", "fps 1e+308 is outside 0 to 2147483"},
      {"fps:-25", "fps -25 is outside 0 to 2147483"},
      {"duration:1e400", "not JSON"},  // a number past a double
      {"duration:-1", "duration -1 is negative or not finite"},
      {"cuts:[-5,3,2]", "cut 1 at -5 is before the start"},
      {"cuts:[1.5,1]", "cut 2 at 1 is not after the cut before it, at 1.5"},
      {"cuts:[3]", "cut 1 at 3 is past the duration, 2"},
      {"t:-0.5", "frame 1 at -0.5 is before the start"},
      {"t:0.7", "frame 2 at 0.5 is not after the frame before it, at 0.7"},
      {"mouth:3", "frame 1 face 1 mouth 3 is outside 0 to 2"},
      {"lip:0.6", "frame 1 face 1 lip 0.6 is outside 0 to 0.5"},
      {"conf:1.5", "frame 1 face 1 conf 1.5 is outside 0 to 1"},
      {"top:-0.1", "frame 1 face 1 top -0.1 is outside 0 to 1"},
      {"x:1.2", "frame 1 face 1 lies outside the frame"},
      {"w:-0.2", "frame 1 face 1 has a negative size"},
      {"width:-640", "width or height is negative"},
      {"s:3", "a member is missing or of the wrong kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const Expected<Report> read = checkedReport(reportWith(c.change), "r.json");
    if (*c.why == 0) {
      EXPECT_TRUE(read) << read.failure().message;
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(std::string("not a report: r.json: ") + c.why, read.failure().message);
    }
  }
  // A text line's box is checked as a face's is.
  const std::string text = reportWith("");
  const std::size_t at = text.find("\"x\":0.25");
  ASSERT_NE(std::string::npos, at);
  const Expected<Report> read =
      checkedReport(text.substr(0, at) + "\"x\":-0.8" + text.substr(at + 8), "r.json");
  ASSERT_FALSE(read);
  EXPECT_EQ("not a report: r.json: frame 1 text line 1 lies outside the frame",
            read.failure().message);
}

TEST(ReportCheck, DamagedReportsAreRefusedOrExportedWithoutFault) {
  // Copies of a report with bytes changed, dropped and repeated: each is
  // refused in one line or exported in every format. Under the sanitizers
  // this is the reader's and the exports' fuzzing.
  const std::string valid = reportWith("");
  std::mt19937 random(7);
  const char pieces[] = "0123456789.-e+[]{},:\"";
  int accepted = 0;
  for (int copy = 0; copy < 10000; ++copy) {
    std::string text = valid;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = pieces[random() % (sizeof pieces - 1)];
          break;
        case 1:
          text.erase(at, 1);
          break;
        default: {
          const std::string repeated = text.substr(at, 1 + random() % 8);
          text.insert(at, repeated);
        }
      }
    }
    const Expected<Report> report = checkedReport(text, "r.json");
    if (!report) {
      EXPECT_EQ(0u, report.failure().message.rfind("not a report: r.json: ", 0)) << text;
      continue;
    }
    ++accepted;
    for (const char* format : {"shots.csv", "shots.edl", "shots.otio", "shots.fcpxml", "shots.xml",
                               "text.srt", "text.vtt", "faces.json", "faces.csv", "chapters.ffmeta",
                               "chapters.xml", "chapters.vtt", "keyframes.qp"}) {
      EXPECT_TRUE(exported(*report, format, "clip.mp4", 0)) << format << " " << text;
    }
  }
  EXPECT_GT(accepted, 200) << "the exports were reached " << accepted << " times";
}

}  // namespace
}  // namespace trimbay
