// Greedy decoding of the text recogniser's per-step class probabilities.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace trimbay {

// One emission of the decoder: a key, or a space (from the space class or
// from the space rule).
struct Glyph {
  std::string text;
  std::size_t step = 0;
  float probability = 0;
  bool ruleSpace = false;  // added by the space rule: not counted
};

struct DecodedLine {
  std::string text;
  // Mean of the top probability over the characters emitted by the network
  // (not counting the spaces added by the space rule); NaN for no characters.
  float confidence = 0;
  // The lowest of those probabilities; NaN for no characters.
  float weakest = 0;
  // Characters emitted by the network, spaces of the space rule left out.
  std::size_t characters = 0;
  // Every emission in order, and the steps of the first and last character
  // that is not a space.
  std::vector<Glyph> glyphs;
  std::size_t firstStep = 0;
  std::size_t lastStep = 0;
  // Set by the recogniser: pixels of the line's crop per step.
  double stepWidth = 0;
};

// Class 0 is the CTC blank, classes 1 to keys.size() are the keys, and the class
// after them is a space. `probabilities` holds `steps` rows of `classes` values.
//
// The model tends to drop the spaces of English text: a step whose space
// probability, times kSpaceBoost, exceeds its top probability emits a space.
DecodedLine decodeCtc(std::span<const float> probabilities, std::size_t steps, std::size_t classes,
                      const std::vector<std::string>& keys);

constexpr float kSpaceBoost = 30;

// The line cut where `minimumGap` or more steps separate two characters that
// are not spaces: a wide run of background between two runs of text that the
// detector took for one line. A line without such a gap comes back whole, as
// it was.
std::vector<DecodedLine> splitAtGaps(const DecodedLine& line, std::size_t minimumGap);

// Full-width forms (U+FF01 to U+FF5E), the ideographic space and the
// ideographic full stop and comma folded to ASCII.
std::string foldFullWidth(const std::string& text);

}  // namespace trimbay
