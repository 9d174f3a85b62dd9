// Frame numbers and timecodes at the rates files have: the report's
// single-precision rate taken back to the exact one, and drop-frame
// timecodes where 29.97 and 59.94 count them.
#include "export/frame_rate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

TEST(FrameRate, TheReportsRateIsTheExactRateItStandsFor) {
  struct Case {
    double fps;
    std::int64_t numerator, denominator;
    bool dropFrame;
  };
  // The single-precision 29.969999 has to give 30000/1001, not a fraction of its own digits. 12.5
  // stays in unreduced thousandths, 12500/1000, and 0 falls back to 25 so that there is still a
  // rate to count by.
  for (const Case c :
       {Case{23.976023864746094, 24000, 1001, false}, Case{24, 24, 1, false},
        Case{25, 25, 1, false}, Case{29.969999313354492, 30000, 1001, true}, Case{30, 30, 1, false},
        Case{50, 50, 1, false}, Case{59.939998626708984, 60000, 1001, true},
        Case{12.5, 12500, 1000, false}, Case{0, 25, 1, false}}) {
    SCOPED_TRACE(c.fps);
    const FrameRate rate = frameRateOf(c.fps);
    EXPECT_EQ(c.numerator, rate.numerator);
    EXPECT_EQ(c.denominator, rate.denominator);
    EXPECT_EQ(c.dropFrame, rate.dropFrame);
  }
}

TEST(FrameRate, TimesRoundedToThousandthsNameTheirFrame) {
  // At 29.97 frame 1 starts at 0.0333667 s: the report writes 0.033.
  const FrameRate ntsc = frameRateOf(29.97f);
  for (std::int64_t frame : {0, 1, 2, 1799, 1800, 17982, 107892}) {
    // 0.033 × 30000 / 1001 is 0.989, so simply rounding down would name frame 0. Writing
    // thousandths moves a time by at most 0.0005 s, about 0.015 of a frame here.
    const double written = std::round(secondsOfFrame(ntsc, frame) * 1000) / 1000;
    EXPECT_EQ(frame, frameAt(ntsc, written));
  }
}

TEST(FrameRate, TimecodesDropFrameNumbersOnlyAt2997And5994) {
  struct Case {
    double fps;
    std::int64_t frame;
    const char* timecode;
  };
  // Numbers are skipped, not pictures: two at each minute but every tenth, so ten minutes hold 10
  // × 1800 - 9 × 2 = 17982 frames. At 59.94 four are skipped, hence ;04.
  for (const Case c : {Case{29.97f, 0, "00:00:00;00"}, Case{29.97f, 1799, "00:00:59;29"},
                       Case{29.97f, 1800, "00:01:00;02"}, Case{29.97f, 17982, "00:10:00;00"},
                       Case{29.97f, 107892, "01:00:00;00"}, Case{59.94f, 3600, "00:01:00;04"},
                       Case{23.976f, 1440, "00:01:00:00"}, Case{25, 90000, "01:00:00:00"},
                       Case{30, 1800, "00:01:00:00"}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " " + std::to_string(c.frame));
    EXPECT_EQ(c.timecode, timecodeOf(frameRateOf(c.fps), c.frame));
  }
}

}  // namespace
}  // namespace trimbay
