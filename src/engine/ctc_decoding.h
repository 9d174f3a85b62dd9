// Greedy decoding of the text recogniser's per-step class probabilities.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace trimbay {

struct DecodedLine {
  std::string text;
  // Mean of the top probability over the characters emitted by the network
  // (not counting the spaces added by the space rule); NaN for no characters.
  float confidence = 0;
  // The lowest of those probabilities; NaN for no characters.
  float weakest = 0;
  // Characters emitted by the network, spaces of the space rule left out.
  std::size_t characters = 0;
};

// Class 0 is the CTC blank, classes 1 to keys.size() are the keys, and the class
// after them is a space. `probabilities` holds `steps` rows of `classes` values.
//
// The model tends to drop the spaces of English text: a step whose space
// probability, times kSpaceBoost, exceeds its top probability emits a space.
DecodedLine decodeCtc(std::span<const float> probabilities, std::size_t steps, std::size_t classes,
                      const std::vector<std::string>& keys);

constexpr float kSpaceBoost = 30;

// Full-width forms (U+FF01 to U+FF5E), the ideographic space and the
// ideographic full stop and comma folded to ASCII.
std::string foldFullWidth(const std::string& text);

}  // namespace trimbay
