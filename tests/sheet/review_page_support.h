// What the review page's tests share: the report embedded in a page, a
// report with hostile text, the folder pages are written to, the sample
// clip and its report.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "report/records.h"
#include "support/tool_runner.h"

namespace trimbay::test {

namespace fs = std::filesystem;

// The JSON between <script type="application/json" id="..."> and </script>.
inline std::string embedded(const std::string& html, const std::string& id) {
  const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
  const std::size_t from = html.find(open);
  if (from == std::string::npos) return {};
  const std::size_t begin = from + open.size();
  return html.substr(begin, html.find("</script>", begin) - begin);
}

inline Report hostileReport() {
  Report report;
  report.width = 640;
  report.height = 360;
  report.fps = 30;
  report.duration = 1;
  report.frames = {
      Frame{0.5,
            {},
            std::vector<TextLine>{{0.1, 0.8, 0.5, 0.1, "字幕 </script><b id=\"injected\">&amp;"}}}};
  return report;
}

inline std::string sample() { return std::string(TRIMBAY_SOURCE_DIR) + "/samples/sample.mp4"; }

inline fs::path pageFolder() {
  const fs::path folder = fs::path(TRIMBAY_CLIP_DIR) / "view";
  fs::create_directories(folder);
  return folder;
}

// The sample clip's report, made once. Tests run side by side in processes
// of their own: each writes the report whole under a name of its own and
// moves it into place, so that no test reads one half written.
inline std::string sampleReport() {
  const fs::path json = pageFolder() / "sample.json";
  if (!fs::exists(json)) {
    test::ToolRun run = test::runTool({"faces", sample()});
    EXPECT_EQ(0, run.status) << run.err;
    const fs::path part = json.string() + "." + std::to_string(::getpid());
    std::ofstream(part) << run.out;
    fs::rename(part, json);
  }
  return json.string();
}

}  // namespace trimbay::test
