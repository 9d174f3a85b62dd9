// A file's sound, read for hearing voices: on the clock the reports use,
// without gaps, and a plain sentence where there is none.
#include "video/sound/sound_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;

struct Heard {
  Expected<SoundStretch> stretch = Failure{"not read"};
  std::vector<float> samples;
};

Heard hear(const std::string& name, double from, double to) {
  Heard heard;
  heard.stretch = readSound(clip(name), from, to, 16000, [&](std::span<const float> samples) {
    heard.samples.insert(heard.samples.end(), samples.begin(), samples.end());
    return true;
  });
  return heard;
}

TEST(SoundReader, TheRangeIsReadOnTheReportsClockAtTheRateAsked) {
  // A transport stream whose clock starts at 30 s, its 1 kHz sine read from
  // 1 s (seeking) to 3 s, and a file read from its start.
  for (const auto& [name, from] : {std::pair{"audio-first.ts", 1.0}, {"speech.m4a", 0.0}}) {
    SCOPED_TRACE(name);
    const Heard heard = hear(name, from, from + 2);
    ASSERT_TRUE(heard.stretch) << heard.stretch.failure().message;
    EXPECT_EQ(16000, heard.stretch->rate);
    EXPECT_NEAR(from, heard.stretch->start, 0.05);
    EXPECT_NEAR(32000.0, static_cast<double>(heard.samples.size()), 16000 * 0.05);
    const auto [low, high] = std::minmax_element(heard.samples.begin(), heard.samples.end());
    EXPECT_GE(*low, -1.0f);
    EXPECT_LE(*high, 1.0f);
    EXPECT_GT(*high, 0.01f);
  }
}

TEST(SoundReader, AFileWithoutSoundOrNotAFileSaysSo) {
  const Heard silent = hear("cuts.mp4", 0, 2);
  ASSERT_FALSE(silent.stretch);
  EXPECT_EQ(clip("cuts.mp4") + " has no sound track", silent.stretch.failure().message);
  const Heard text = hear("text.mp4", 0, 2);
  ASSERT_FALSE(text.stretch);
  EXPECT_EQ("cannot read the sound of " + clip("text.mp4"), text.stretch.failure().message);
  // A range past the sound's end, or of no length.
  for (const auto& [from, to] : {std::pair{20.0, 30.0}, {3.0, 3.0}}) {
    const Heard none = hear("speech.m4a", from, to);
    ASSERT_FALSE(none.stretch);
    EXPECT_EQ(clip("speech.m4a") + " has no sound in the range", none.stretch.failure().message);
    EXPECT_TRUE(none.samples.empty());
  }
}

}  // namespace
}  // namespace trimbay
