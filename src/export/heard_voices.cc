/*
 * Loads the installed runtime and voice model, streams the requested stretch of sound through the
 * detector block by block, and gathers the probabilities into one timeline. Each failure ends the
 * run with a message and a flag that tells model trouble from sound trouble.
 */
#include "export/heard_voices.h"

#include "engine/runtime/model_paths.h"
#include "engine/runtime/onnx_runtime.h"
#include "engine/voice/voice_detector.h"
#include "video/sound/sound_reader.h"

namespace trimbay {

HeardVoices voicesHeard(const std::string& video, double from, double to) {
  const ModelPaths paths = installedModelPaths();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return {std::nullopt, runtime.failure().message, true};
  Expected<VoiceDetector> detector = VoiceDetector::load(*runtime, paths.voiceActivity);
  if (!detector) return {std::nullopt, detector.failure().message, true};

  VoiceTimeline timeline;
  timeline.step = static_cast<double>(VoiceDetector::kStep) / VoiceDetector::kSampleRate;
  std::optional<Failure> detectorFailure;
  Expected<SoundStretch> sound =
      readSound(video, from, to, VoiceDetector::kSampleRate, [&](std::span<const float> samples) {
        Expected<std::vector<float>> heard = detector->add(samples);
        if (!heard) {
          // The callback can only answer with a bool, so the detector's failure is kept out here.
          // It is tested before the sound's result, so that it is reported as an installation
          // fault.
          detectorFailure = heard.failure();
          return false;
        }
        timeline.probability.insert(timeline.probability.end(), heard->begin(), heard->end());
        return true;
      });
  if (detectorFailure) return {std::nullopt, detectorFailure->message, true};
  if (!sound) return {std::nullopt, sound.failure().message, false};
  timeline.start = sound->start;
  return {timeline, std::string(), false};
}

}  // namespace trimbay
