/*
 * Checks the wording and timing of progress messages without a real clock. Both ProgressLine
 * objects read the time from a lambda over a local variable and write to a RecordingOutput, so a
 * test sets the time, calls update and compares the collected strings.
 */
#include "driver/progress_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace trimbay {
namespace {

struct RecordingOutput final : Output {
  bool writeReport(std::string_view) override { return true; }
  bool writeMessage(std::string_view bytes) override {
    messages.emplace_back(bytes);
    return true;
  }
  std::vector<std::string> messages;
};

TEST(ProgressLine, Texts) {
  const double noEnd = std::numeric_limits<double>::infinity();
  // 12.5 s analysed in 5 s is 2.5x, and the remaining 47.5 s at that speed take 19 s.
  EXPECT_EQ("12.5 s of 60.0 s analysed, 2.5x real time, 19 s left", progressText(12.5, 60, 5));
  EXPECT_EQ("12.5 s analysed, 2.5x real time", progressText(12.5, noEnd, 5));
  EXPECT_EQ("0.3 s of 60.0 s analysed", progressText(0.3, 60, 0.5));
  // Nothing analysed yet on a slow start: no speed, no time left.
  EXPECT_EQ("0.0 s of 4.0 s analysed", progressText(0.033, 4, 10));
  EXPECT_EQ("60.0 s of 60.0 s analysed, 0.5x real time, 0 s left", progressText(60, 60, 120));
}

TEST(ProgressLine, OnATerminalOneLineDrawnOverItselfThenErased) {
  RecordingOutput output;
  double now = 100;
  ProgressLine line(output, true, 60, [&] { return now; });
  line.erase();  // nothing drawn yet: nothing to take off
  EXPECT_TRUE(output.messages.empty());
  now = 102;
  line.update(10);
  now = 102.1;
  line.update(10.5);  // too soon after the last one
  now = 102.3;
  line.update(11);
  line.erase();
  // The clock started at 100, so at 102.3 the speed is 11 / 2.3, shown as 4.8x, and the remaining
  // 49 s round to 10 s.
  EXPECT_EQ((std::vector<std::string>{
                "\r10.0 s of 60.0 s analysed, 5.0x real time, 10 s left\x1b[K",
                "\r11.0 s of 60.0 s analysed, 4.8x real time, 10 s left\x1b[K", "\r\x1b[K"}),
            output.messages);
}

TEST(ProgressLine, ElsewhereAPlainLineEveryTenSeconds) {
  RecordingOutput output;
  double now = 0;
  ProgressLine line(output, false, std::numeric_limits<double>::infinity(), [&] { return now; });
  for (int second = 1; second <= 25; ++second) {
    now = second;
    line.update(second * 2.0);
  }
  // Adds no message: a plain line that ended in a line feed is not taken back.
  line.erase();
  EXPECT_EQ((std::vector<std::string>{"trimbay-vision: 20.0 s analysed, 2.0x real time\n",
                                      "trimbay-vision: 40.0 s analysed, 2.0x real time\n"}),
            output.messages);
}

}  // namespace
}  // namespace trimbay
