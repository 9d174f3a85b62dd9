// Voice activity: how likely each 32 ms of 16 kHz mono sound holds a human
// voice. The model reads 512 new samples at a time, with the 64 before them
// and a state carried from one step to the next, so the steps of one stretch
// of sound are read in order, by one detector.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/onnx_runtime.h"

namespace trimbay {

class VoiceDetector {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr std::size_t kStep = 512;    // samples: 32 ms
  static constexpr std::size_t kContext = 64;  // samples before the step it reads again
  static constexpr std::size_t kStateSize = 256;

  static Expected<VoiceDetector> load(std::shared_ptr<onnx::Runtime> runtime,
                                      const std::string& modelPath);

  // Takes more of the sound, samples in [-1, 1], and gives the probability
  // of a voice for each step completed by them (a step's samples may arrive
  // in several calls).
  Expected<std::vector<float>> add(std::span<const float> samples);

  VoiceDetector(VoiceDetector&&) noexcept = default;
  VoiceDetector& operator=(VoiceDetector&&) noexcept = default;

 private:
  explicit VoiceDetector(onnx::Session session) : session_(std::move(session)) {}
  Expected<float> runStep();

  onnx::Session session_;
  std::vector<float> window_ = std::vector<float>(kContext + kStep, 0.0f);
  std::size_t filled_ = 0;  // samples of the current step in window_
  std::vector<float> state_ = std::vector<float>(kStateSize, 0.0f);
};

}  // namespace trimbay
