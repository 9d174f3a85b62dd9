/*
 * Cuts a stream of sound into steps and asks the model for the probability of a voice in each. add
 * fills the window behind its context and calls runStep once it is full; runStep hands the model
 * the window with the carried state and keeps the state it gives back. load tries the model on one
 * step of silence before it gives a detector out.
 */
#include "engine/voice/voice_detector.h"

#include <algorithm>
#include <cmath>

namespace trimbay {

Expected<VoiceDetector> VoiceDetector::load(std::shared_ptr<onnx::Runtime> runtime,
                                            const std::string& modelPath) {
  // Its inputs: the sound, the state and the sample rate; its outputs: the
  // probability and the next state.
  Expected<onnx::Session> session =
      onnx::Session::open(std::move(runtime), modelPath, 3, 2, "voice activity");
  if (!session) return session.failure();
  VoiceDetector detector(std::move(*session));
  // One step of silence must give one probability and a state of its size.
  Expected<float> silence = detector.runStep();
  if (!silence || !std::isfinite(*silence)) {
    return Failure{"cannot load model " + modelPath + ": not the voice activity model"};
  }
  // The trial step changed the state, so it is zeroed again for the real sound; the window held
  // zeros all along.
  std::fill(detector.state_.begin(), detector.state_.end(), 0.0f);
  return detector;
}

Expected<float> VoiceDetector::runStep() {
  const std::int64_t rate = kSampleRate;
  const onnx::InputTensor inputs[] = {
      {window_.data(), {1, static_cast<std::int64_t>(window_.size())}, nullptr},
      {state_.data(), {2, 1, static_cast<std::int64_t>(kStateSize / 2)}, nullptr},
      {nullptr, {}, &rate},
  };
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run(inputs);
  if (!outputs) return outputs.failure();
  // Checked before the copy, since state_ has room for exactly kStateSize values; a failure here
  // leaves it as it was.
  if (outputs->size() != 2 || (*outputs)[0].values().size() != 1 ||
      (*outputs)[1].values().size() != kStateSize) {
    return Failure{"the voice activity model gave outputs of unexpected sizes"};
  }
  const std::span<const float> next = (*outputs)[1].values();
  std::copy(next.begin(), next.end(), state_.begin());
  return (*outputs)[0].values()[0];
}

Expected<std::vector<float>> VoiceDetector::add(std::span<const float> samples) {
  std::vector<float> probabilities;
  while (!samples.empty()) {
    // Of 700 samples on an empty window, 512 complete a step and 188 wait for the next call.
    const std::size_t take = std::min(kStep - filled_, samples.size());
    std::copy_n(samples.begin(), take, window_.begin() + static_cast<long>(kContext + filled_));
    filled_ += take;
    samples = samples.subspan(take);
    if (filled_ < kStep) break;
    Expected<float> probability = runStep();
    if (!probability) return probability.failure();
    probabilities.push_back(*probability);
    // The step's last samples are the next step's context.
    std::copy(window_.end() - static_cast<long>(kContext), window_.end(), window_.begin());
    filled_ = 0;
  }
  return probabilities;
}

}  // namespace trimbay
