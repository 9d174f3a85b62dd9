/*
 * Turns part scans and plans into JSON text and back, and a part's place and state into
 * space-separated words and back. Each writer has a reader that must change with it, since keys,
 * array positions and word order are the whole format. The plan holds each part as the same words
 * the command line uses, so planText goes through partWords and readPlan through the string form
 * of readPartWords. Readers check the shape as they go and return nothing at the first mismatch,
 * so a caller never sees a half-read scan or plan.
 */
#include "split/part_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "command/number_text.h"
#include "report/json_writer.h"
#include "report/shortest_text.h"

namespace trimbay {

namespace {

using nlohmann::json;

// Malformed text comes back as a discarded value instead of an exception. A top-level array or
// number is refused too, so callers can look up keys at once.
std::optional<json> parsed(std::string_view text) {
  json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  return document;
}

// Takes 3 but not 3.0, which the parser holds as a floating-point number. `out` is left alone on
// failure.
bool whole(const json& object, const char* key, std::int64_t& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  out = found->get<std::int64_t>();
  return true;
}

// Appends to `out`, so it should be passed in empty. On failure it may already hold the values
// before the bad one; readPlan then drops the whole plan. An empty array is accepted.
bool numbers(const json& object, const char* key, std::vector<double>& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return false;
  for (const json& value : *found) {
    if (!value.is_number()) return false;
    out.push_back(value.get<double>());
  }
  return true;
}

void writeNumbers(JsonWriter& writer, const char* key, const std::vector<double>& values) {
  writer.key(key);
  writer.beginArray();
  for (double value : values) writer.number(value);
  writer.endArray();
}

// The whole text must be one number: "12x" stops the conversion early and is refused, as are "",
// "-3" and a value too large for 64 bits.
std::optional<std::int64_t> readSpan(const std::string& text) {
  if (text == "-") return kOpenEnded;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string scanText(const PartScan& scan) {
  JsonWriter writer;
  writer.beginObject();
  writer.key("firstSpan");
  writer.integer(scan.part.firstSpan);
  writer.key("endSpan");
  // An open end is written here as the number kOpenEnded itself, not as the "-" used in the words,
  // and readScan takes it back as a plain integer.
  writer.integer(scan.part.endSpan);
  writer.key("frames");
  writer.beginArray();
  for (const ScannedFrame& frame : scan.frames) {
    writer.beginArray();
    writer.number(frame.t);
    writer.number(frame.difference);
    // Written as 1 or 0, not true or false, because readScan accepts only an integer in this
    // place.
    writer.integer(frame.differs ? 1 : 0);
    writer.endArray();
  }
  writer.endArray();
  writer.endObject();
  return writer.text() + "\n";
}

std::optional<PartScan> readScan(std::string_view text) {
  std::optional<json> document = parsed(text);
  if (!document) return std::nullopt;
  PartScan scan;
  if (!whole(*document, "firstSpan", scan.part.firstSpan) ||
      !whole(*document, "endSpan", scan.part.endSpan)) {
    return std::nullopt;
  }
  auto frames = document->find("frames");
  if (frames == document->end() || !frames->is_array()) return std::nullopt;
  for (const json& frame : *frames) {
    // The size is tested before the elements, since indexing a const JSON array past its end is
    // undefined.
    if (!frame.is_array() || frame.size() != 3 || !frame[0].is_number() || !frame[1].is_number() ||
        !frame[2].is_number_integer()) {
      return std::nullopt;
    }
    scan.frames.push_back({frame[0].get<double>(), static_cast<float>(frame[1].get<double>()),
                           frame[2].get<std::int64_t>() != 0});
  }
  return scan;
}

std::string planText(const PartPlan& plan) {
  JsonWriter writer;
  writer.beginObject();
  writer.key("parts");
  writer.beginArray();
  // `parts` and `expected` run in parallel, so `expected` needs an entry for every part.
  for (std::size_t k = 0; k < plan.parts.size(); ++k) {
    const RangePart& part = plan.parts[k];
    const PartExpectation& expected = plan.expected[k];
    writer.beginObject();
    writer.key("part");
    writer.string(partWords(part));
    writeNumbers(writer, "samples", expected.samples);
    writer.key("texts");
    writer.beginArray();
    for (bool text : expected.texts) writer.integer(text ? 1 : 0);
    writer.endArray();
    writeNumbers(writer, "cuts", expected.cuts);
    writer.endObject();
  }
  writer.endArray();
  writer.endObject();
  return writer.text() + "\n";
}

std::optional<PartPlan> readPlan(std::string_view text) {
  std::optional<json> document = parsed(text);
  if (!document) return std::nullopt;
  auto parts = document->find("parts");
  if (parts == document->end() || !parts->is_array()) return std::nullopt;
  PartPlan plan;
  for (const json& entry : *parts) {
    if (!entry.is_object()) return std::nullopt;
    auto words = entry.find("part");
    if (words == entry.end() || !words->is_string()) return std::nullopt;
    std::optional<RangePart> part = readPartWords(words->get<std::string>());
    PartExpectation expected;
    auto texts = entry.find("texts");
    if (!part || !numbers(entry, "samples", expected.samples) ||
        !numbers(entry, "cuts", expected.cuts) || texts == entry.end() || !texts->is_array()) {
      return std::nullopt;
    }
    for (const json& due : *texts) {
      if (!due.is_number_integer()) return std::nullopt;
      expected.texts.push_back(due.get<std::int64_t>() != 0);
    }
    // Flag i of `texts` belongs to sample i, so three samples with two flags are refused rather
    // than paired wrongly.
    if (expected.texts.size() != expected.samples.size()) return std::nullopt;
    plan.parts.push_back(*part);
    plan.expected.push_back(std::move(expected));
  }
  return plan;
}

std::string spanWords(const RangePart& part) {
  return std::to_string(part.firstSpan) + ' ' +
         (part.endSpan == kOpenEnded ? std::string("-") : std::to_string(part.endSpan));
}

std::optional<RangePart> readSpanWords(const std::string& firstSpan, const std::string& endSpan) {
  std::optional<std::int64_t> first = readSpan(firstSpan);
  std::optional<std::int64_t> end = readSpan(endSpan);
  // The span is half-open and must not be empty: "4 7" passes, "4 4" and "7 4" do not. Only the
  // end may be "-", and "4 -" passes because kOpenEnded compares greater than the first span.
  if (!first || !end || *first == kOpenEnded || !(*first < *end)) return std::nullopt;
  RangePart part;
  part.firstSpan = *first;
  part.endSpan = *end;
  return part;
}

std::string partWords(const RangePart& part) {
  std::string words = spanWords(part);
  // The order here is the one readPartWords takes by index. A part from span 0 with an open end,
  // next sample 1.5, next text 2.5 and no cut yet gives "0 - 1.5 2.5 -".
  for (const std::string& word : {shortestText(part.nextSample), shortestText(part.nextText),
                                  part.lastCut ? shortestText(*part.lastCut) : std::string("-")}) {
    words += ' ';
    words += word;
  }
  return words;
}

std::optional<RangePart> readPartWords(const std::vector<std::string>& words) {
  if (words.size() != 5) return std::nullopt;
  std::optional<RangePart> part = readSpanWords(words[0], words[1]);
  std::optional<double> nextSample = readNumber(words[2]);
  std::optional<double> nextText = readNumber(words[3]);
  if (!part || !nextSample || !nextText) return std::nullopt;
  part->nextSample = *nextSample;
  part->nextText = *nextText;
  // "-" leaves `lastCut` empty, meaning no cut yet; any other word must read as a number, or the
  // whole part is refused.
  if (words[4] != "-") {
    part->lastCut = readNumber(words[4]);
    if (!part->lastCut) return std::nullopt;
  }
  return part;
}

std::optional<RangePart> readPartWords(std::string_view words) {
  std::vector<std::string> split;
  // Exactly one space separates words: a doubled or trailing space gives an empty word, which the
  // five-word reader then refuses. For "0 4", of length 3, the last search finds no space and is
  // capped at 3, so `at` becomes 4 and the loop ends.
  for (std::size_t at = 0; at <= words.size();) {
    const std::size_t space = std::min(words.find(' ', at), words.size());
    split.emplace_back(words.substr(at, space - at));
    at = space + 1;
  }
  return readPartWords(split);
}

std::optional<std::string> fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out of the read above; only a real read error
  // counts as failure, and an empty file gives an empty string.
  if (file.bad()) return std::nullopt;
  return text;
}

bool writeFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the state is tested, so that an error in writing out the last buffered bytes is
  // seen as well.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace trimbay
