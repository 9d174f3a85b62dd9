// The text reader on a real clip, in process: what it reads and how often
// it runs its recognisers.
#include "engine/text/text_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "analysis/sample_schedule.h"
#include "engine/engine.h"
#include "engine/engine_frame.h"
#include "support/built_models.h"
#include "support/tool_runner.h"
#include "video/video_source.h"

namespace trimbay {
namespace {

// Hands each frame of clip `name` whose text the tool reads, every half
// second, to `each`, after asking `stream` for a search over the whole
// picture where the tool's clock does (every 2 s; only where the picture
// changed in between).
void everyHalfSecond(EngineTextStream& stream, const std::string& name,
                     const std::function<void(DecodedFrame&)>& each) {
  VideoSource source;
  ASSERT_TRUE(source.open(test::clip(name)));
  ASSERT_TRUE(source.beginDecoding(0, source.assetDuration(), 640));
  double next = 0;
  double nextWhole = 0;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    if (frame->presentationTime + 0.0005 < next) continue;
    next = frame->presentationTime + 0.5;
    if (frame->presentationTime + 0.0005 >= nextWhole) {
      stream.detectWholeNext();
      nextWhole = frame->presentationTime + kWholeTextEvery;
    }
    each(*frame);
  }
}

// Reads the text of clip `name` every half second through `stream`, as the
// tool does, and hands each reading's lines to `each`.
void readEveryHalfSecond(Engine& engine, EngineTextStream& stream, const std::string& name,
                         const std::function<void(const std::vector<TextObservation>&)>& each) {
  everyHalfSecond(stream, name, [&](DecodedFrame& frame) {
    EngineFrame vision(engine, frame.picture, frame.rotation, frame.pixelAspect);
    Expected<std::vector<TextObservation>> lines = vision.texts(0.012f, stream);
    ASSERT_TRUE(lines);
    each(*lines);
  });
}

// A reading's strings, each followed by ";".
std::string joined(const std::vector<TextObservation>& lines) {
  std::string text;
  for (const TextObservation& line : lines) text += line.candidates.front().string + ";";
  return text;
}

// Each reading's strings.
std::vector<std::string> readingsOf(Engine& engine, EngineTextStream& stream,
                                    const std::string& name) {
  std::vector<std::string> read;
  readEveryHalfSecond(engine, stream, name, [&](const std::vector<TextObservation>& lines) {
    read.push_back(joined(lines));
  });
  return read;
}

TEST(TextReader, EachCaptionIsRecognisedOnceOverGrainAndAMovingPicture) {
  // Three captions, a second each, outlined over a photograph panned under
  // film grain, read every half second.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  Expected<std::unique_ptr<EngineTextStream>> stream = engine->textStream();
  ASSERT_TRUE(stream) << stream.failure().message;
  const std::vector<std::string> read = readingsOf(*engine, **stream, "text-grain.mp4");
  EXPECT_EQ((std::vector<std::string>{"Harbour lights at dusk;", "Harbour lights at dusk;",
                                      "The ferry leaves at nine;", "The ferry leaves at nine;",
                                      "Tickets on the upper deck;", "Tickets on the upper deck;"}),
            read);
  EXPECT_EQ(6, (*stream)->counts().readings);
  EXPECT_EQ(3, (*stream)->counts().recognitions);
  // The pan moves every part of the picture: the next reading will look
  // over the whole of it too, and its lines are worth finding ahead.
  EXPECT_TRUE((*stream)->lookedWhole());
}

TEST(TextReader, TheLowerThirdIsSearchedAgainOnlyWhenItChanged) {
  // A 16-pixel caption at 720p, in a lower third that stays still while the
  // picture above it pans: read at every reading, searched for once.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  Expected<std::unique_ptr<EngineTextStream>> stream = engine->textStream();
  ASSERT_TRUE(stream) << stream.failure().message;
  int readings = 0;
  readEveryHalfSecond(*engine, **stream, "text-small-still-band.mp4",
                      [&](const std::vector<TextObservation>& lines) {
                        ++readings;
                        bool caption = false;
                        for (const TextObservation& line : lines) {
                          caption = caption ||
                                    line.candidates.front().string.starts_with("Press conference");
                        }
                        EXPECT_TRUE(caption) << "reading " << readings;
                      });
  EXPECT_EQ(4, readings);
  EXPECT_EQ(1, (*stream)->counts().finerSearches);
}

TEST(TextReader, TextThatComesOverAStillGrainyPictureIsFoundAtTheNextReading) {
  // A caption at 1.25 s and a small one at 2.75 s, read at 1.5 and 3 s, where
  // the reading looks only where the picture changed: grain moves every
  // pixel, and the gate stays shut but for the captions.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  Expected<std::unique_ptr<EngineTextStream>> stream = engine->textStream();
  ASSERT_TRUE(stream) << stream.failure().message;
  const std::vector<std::string> read = readingsOf(*engine, **stream, "text-comes-still.mp4");
  EXPECT_EQ(
      (std::vector<std::string>{"", "", "", "Harbour lights at dusk;", "Harbour lights at dusk;",
                                "Harbour lights at dusk;", "Gate C;Harbour lights at dusk;"}),
      read);
  // The whole picture at 0 and 2 s, and where the captions came; else the
  // lines as they were.
  EXPECT_EQ(4, (*stream)->counts().detections);
  EXPECT_EQ(7, (*stream)->counts().readings);
  EXPECT_FALSE((*stream)->lookedWhole());
}

TEST(TextReader, LinesLocatedManyPicturesAheadReadAsLinesLocatedJustBefore) {
  // Where one lane locates every frame's lines before another reads any of
  // them, each reading is the one the two halves give back to back: over
  // the gate's parts and clock, over a still picture, and over text that
  // changes in place.
  Expected<Engine> engine = Engine::load(test::builtModels());
  ASSERT_TRUE(engine) << engine.failure().message;
  for (const char* name : {"text-comes-still.mp4", "text-subtitle.mp4", "text-counter.mp4"}) {
    SCOPED_TRACE(name);
    Expected<std::unique_ptr<EngineTextStream>> serial = engine->textStream();
    ASSERT_TRUE(serial) << serial.failure().message;
    const std::vector<std::string> expected = readingsOf(*engine, **serial, name);

    Expected<std::unique_ptr<EngineTextStream>> stream = engine->textStream();
    ASSERT_TRUE(stream) << stream.failure().message;
    std::vector<std::unique_ptr<EngineFrame>> frames;
    everyHalfSecond(**stream, name, [&](DecodedFrame& frame) {
      frames.push_back(
          std::make_unique<EngineFrame>(*engine, frame.picture, frame.rotation, frame.pixelAspect));
      frames.back()->locateTexts(0.012f, **stream);
    });
    std::vector<std::string> read;
    for (const std::unique_ptr<EngineFrame>& frame : frames) {
      Expected<std::vector<TextObservation>> lines = frame->texts(0.012f, **stream);
      ASSERT_TRUE(lines);
      read.push_back(joined(*lines));
    }
    EXPECT_EQ(expected, read);
    EXPECT_EQ((*serial)->counts().detections, (*stream)->counts().detections);
    EXPECT_EQ((*serial)->counts().partDetections, (*stream)->counts().partDetections);
    EXPECT_EQ((*serial)->counts().recognitions, (*stream)->counts().recognitions);
  }
}

}  // namespace
}  // namespace trimbay
