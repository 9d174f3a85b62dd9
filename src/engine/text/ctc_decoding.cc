/*
 * Turns per-step class probabilities into text by taking the best class of each step, and cuts a
 * line in two where its characters lie far apart. decodeCtc collects glyphs with their steps and
 * probabilities, and assemble makes text and confidence from them. The glyphs stay in the line
 * unfolded, with their spaces, so splitAtGaps can assemble each part again without the
 * probabilities.
 */
#include "engine/text/ctc_decoding.h"

#include <cmath>
#include <limits>
#include <optional>

#include "base/utf8.h"

namespace trimbay {

std::string foldFullWidth(const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A malformed byte is kept as it is.
    const auto [point, length] = nextCodePoint(text, i);
    if (point >= 0xFF01 && point <= 0xFF5E) {
      // U+FF21, the full-width A, becomes 0x41.
      folded += static_cast<char>(point - 0xFF01 + 0x21);
    } else if (point == 0x3000) {
      folded += ' ';
    } else if (point == 0x3002) {
      folded += '.';
    } else if (point == 0x3001) {
      folded += ',';
    } else {
      folded.append(text, i, length);
    }
    i += length;
  }
  return folded;
}

namespace {

bool isSpace(const Glyph& glyph) { return glyph.text == " "; }

// The line the glyphs spell: doubled, leading and trailing spaces dropped,
// full-width forms folded; the confidence over the glyphs the network chose.
DecodedLine assemble(std::vector<Glyph> glyphs) {
  DecodedLine line;
  double sum = 0;
  float weakest = std::numeric_limits<float>::quiet_NaN();
  std::size_t counted = 0;
  bool first = true;
  for (const Glyph& glyph : glyphs) {
    if (isSpace(glyph)) {
      if (!line.text.empty() && line.text.back() != ' ') line.text += ' ';
    } else {
      line.text += glyph.text;
      if (first) line.firstStep = glyph.step;
      line.lastStep = glyph.step;
      first = false;
    }
    if (!glyph.ruleSpace) {
      sum += glyph.probability;
      // Negated so that the first probability replaces the NaN: every comparison with NaN is
      // false, and a plain less-than would never take one.
      if (!(glyph.probability >= weakest)) weakest = glyph.probability;
      ++counted;
    }
  }
  while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
  line.text = foldFullWidth(line.text);
  line.confidence =
      counted > 0 ? static_cast<float>(sum / counted) : std::numeric_limits<float>::quiet_NaN();
  line.weakest = weakest;
  line.characters = counted;
  line.glyphs = std::move(glyphs);
  return line;
}

}  // namespace

DecodedLine decodeCtc(std::span<const float> probabilities, std::size_t steps, std::size_t classes,
                      const std::vector<std::string>& keys) {
  const std::size_t space = keys.size() + 1;
  // Too few values, or no class left for the space, give an empty line with NaN confidence instead
  // of a read past the data.
  if (probabilities.size() < steps * classes || space >= classes) {
    DecodedLine line;
    line.confidence = std::numeric_limits<float>::quiet_NaN();
    line.weakest = line.confidence;
    return line;
  }
  std::vector<Glyph> glyphs;
  std::size_t previous = 0;
  for (std::size_t t = 0; t < steps; ++t) {
    const float* p = probabilities.data() + t * classes;
    std::size_t best = 0;
    for (std::size_t k = 1; k < classes; ++k) {
      if (p[k] > p[best]) best = k;
    }
    bool added = false;
    // A space at 0.04 counts as 1.2 and beats a top class at 0.9; at 0.02 it counts as 0.6 and
    // loses. The blank can be overruled too.
    if (best != space && kSpaceBoost * p[space] > p[best]) {
      best = space;
      added = true;
    }
    if (best != 0 && best != previous) {
      glyphs.push_back({best == space ? std::string(" ") : keys[best - 1], t, p[best], added});
    }
    // Also set for a blank, which is what separates double letters: l, l gives one l, but l,
    // blank, l gives two.
    previous = best;
  }
  return assemble(std::move(glyphs));
}

std::vector<DecodedLine> splitAtGaps(const DecodedLine& line, std::size_t minimumGap) {
  std::vector<std::vector<Glyph>> parts(1);
  std::optional<std::size_t> lastCharacter;
  for (const Glyph& glyph : line.glyphs) {
    if (!isSpace(glyph)) {
      // With a minimum of 8, characters at steps 10 and 18 are parted. Spaces between them went to
      // the earlier part, where assemble trims them.
      if (lastCharacter && glyph.step - *lastCharacter >= minimumGap) parts.emplace_back();
      lastCharacter = glyph.step;
    }
    parts.back().push_back(glyph);
  }
  if (parts.size() == 1) return {line};
  std::vector<DecodedLine> lines;
  // Each part gets its own confidence; its steps still count from the start of the whole line, and
  // its stepWidth is back at 0.
  for (std::vector<Glyph>& part : parts) lines.push_back(assemble(std::move(part)));
  return lines;
}

}  // namespace trimbay
