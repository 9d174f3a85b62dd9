// The text reader on a real clip, in process: what it reads and how often
// it runs its recognisers.
#include "engine/text_reader.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_frame.h"
#include "support/built_models.h"
#include "support/tool_runner.h"
#include "video/video_source.h"

namespace trimbay {
namespace {

TEST(TextReader, EachCaptionIsRecognisedOnceOverGrainAndAMovingPicture) {
  // Three captions, a second each, outlined over a photograph panned under
  // film grain, read every half second.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  VideoSource source;
  ASSERT_TRUE(source.open(test::clip("text-grain.mp4")));
  ASSERT_TRUE(source.beginDecoding(0, source.assetDuration(), 640));
  std::vector<std::string> read;
  double next = 0;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    if (frame->presentationTime + 0.0005 < next) continue;
    next = frame->presentationTime + 0.5;
    EngineFrame vision(*engine, frame->picture, frame->rotation, frame->pixelAspect);
    Expected<std::vector<TextObservation>> lines = vision.texts(0.012f, read.empty());
    ASSERT_TRUE(lines);
    std::string text;
    for (const TextObservation& line : *lines) text += line.candidates.front().string + ";";
    read.push_back(text);
  }
  EXPECT_EQ((std::vector<std::string>{"Harbour lights at dusk;", "Harbour lights at dusk;",
                                      "The ferry leaves at nine;", "The ferry leaves at nine;",
                                      "Tickets on the upper deck;", "Tickets on the upper deck;"}),
            read);
  EXPECT_EQ(6, engine->textCounts().readings);
  EXPECT_EQ(3, engine->textCounts().recognitions);
}

TEST(TextReader, TheLowerThirdIsSearchedAgainOnlyWhenItChanged) {
  // A 16-pixel caption at 720p, in a lower third that stays still while the
  // picture above it pans: read at every reading, searched for once.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  VideoSource source;
  ASSERT_TRUE(source.open(test::clip("text-small-still-band.mp4")));
  ASSERT_TRUE(source.beginDecoding(0, source.assetDuration(), 640));
  int readings = 0;
  double next = 0;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    if (frame->presentationTime + 0.0005 < next) continue;
    next = frame->presentationTime + 0.5;
    EngineFrame vision(*engine, frame->picture, frame->rotation, frame->pixelAspect);
    Expected<std::vector<TextObservation>> lines = vision.texts(0.012f, readings == 0);
    ASSERT_TRUE(lines);
    ++readings;
    bool caption = false;
    for (const TextObservation& line : *lines) {
      caption = caption || line.candidates.front().string.starts_with("Press conference");
    }
    EXPECT_TRUE(caption) << "reading " << readings;
  }
  EXPECT_EQ(4, readings);
  EXPECT_EQ(1, engine->textCounts().finerSearches);
}

}  // namespace
}  // namespace trimbay
