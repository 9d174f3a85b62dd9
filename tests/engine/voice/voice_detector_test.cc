// Where a voice is heard: in a spoken sentence, not in faint noise or a tone.
#include "engine/voice/voice_detector.h"

#include <gtest/gtest.h>

#include "engine/runtime/model_paths.h"
#include "support/built_models.h"
#include "support/tool_runner.h"
#include "video/sound/sound_reader.h"

namespace trimbay {
namespace {

TEST(VoiceDetector, HearsTheSentenceAndNotTheNoiseOrTheToneAroundIt) {
  const ModelPaths paths = test::builtModels();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  ASSERT_TRUE(runtime);
  Expected<VoiceDetector> detector = VoiceDetector::load(*runtime, paths.voiceActivity);
  ASSERT_TRUE(detector) << detector.failure().message;
  // speech.m4a: faint noise to 1 s, the sentence to about 4.9 s, a tone to
  // about 5.9 s; read in blocks of the decoder's size, which are no steps.
  std::vector<float> heard;
  Expected<SoundStretch> sound =
      readSound(test::clip("speech.m4a"), 0, 10, VoiceDetector::kSampleRate,
                [&](std::span<const float> samples) {
                  Expected<std::vector<float>> more = detector->add(samples);
                  EXPECT_TRUE(more);
                  if (more) heard.insert(heard.end(), more->begin(), more->end());
                  return bool(more);
                });
  ASSERT_TRUE(sound);
  const double step = 512.0 / 16000;
  ASSERT_GT(heard.size(), static_cast<std::size_t>(5.7 / step));
  auto share = [&](double from, double to) {  // of the steps in [from, to) with a voice
    int voiced = 0, all = 0;
    for (std::size_t k = 0; k < heard.size(); ++k) {
      const double t = sound->start + (static_cast<double>(k) + 0.5) * step;
      if (t < from || t >= to) continue;
      ++all;
      voiced += heard[k] >= 0.5f;
    }
    return all > 0 ? static_cast<double>(voiced) / all : -1;
  };
  EXPECT_EQ(0, share(0, 0.9));
  EXPECT_GT(share(1.2, 4.6), 0.7);
  EXPECT_EQ(0, share(5.1, 5.8));
}

TEST(VoiceDetector, AnotherModelIsRefusedByName) {
  const ModelPaths paths = test::builtModels();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  ASSERT_TRUE(runtime);
  Expected<VoiceDetector> detector = VoiceDetector::load(*runtime, paths.faceMesh);
  ASSERT_FALSE(detector);
  EXPECT_EQ("cannot load model " + paths.faceMesh + ": not the voice activity model",
            detector.failure().message);
}

}  // namespace
}  // namespace trimbay
