#include "export/subtitle_formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trimbay {

std::string clockTime(double seconds, char beforeMilliseconds) {
  // Rounding to whole milliseconds before splitting lets a carry reach every field: 59.9996 s is
  // 60000 ms and prints as 00:01:00. Negative times become zero.
  const long long ms = std::max(0LL, std::llround(seconds * 1000));
  char text[40];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%c%03lld", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, beforeMilliseconds, ms % 1000);
  return text;
}

namespace {

// A cue's text on one line: no line breaks, which would end the cue.
std::string cueLine(const std::string& text) {
  std::string out;
  for (char c : text) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

std::string percent(double fraction) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", fraction * 100);
  return text;
}

// WebVTT's text escapes: &, < and > (so no "-->" can end a cue early).
std::string vttText(const std::string& text) {
  std::string out;
  for (char c : cueLine(text)) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string cuesSrt(const std::vector<TextCue>& cues) {
  // A file with no cue is no SubRip file to FFmpeg and the players that use
  // it: with no text, one cue of no length and no text.
  if (cues.empty()) return "1\n00:00:00,000 --> 00:00:00,000\n\n";
  std::string out;
  int number = 0;
  for (const TextCue& cue : cues) {
    out += std::to_string(++number) + "\n" + clockTime(cue.start, ',') + " --> " +
           clockTime(cue.end, ',') + "\n" + cueLine(cue.text) + "\n\n";
  }
  return out;
}

std::string cuesVtt(const std::vector<TextCue>& cues, DisplayRotation rotation) {
  std::string out = "WEBVTT\n\n";
  for (const TextCue& cue : cues) {
    const PictureBox box = shownBox({cue.x, cue.y, cue.w, cue.h}, rotation);
    const CuePlace place = cuePlaceOfBox(box.x, box.y, box.w);
    out += clockTime(cue.start, '.') + " --> " + clockTime(cue.end, '.') +
           " line:" + percent(place.line) + " position:" + percent(place.position) +
           " align:center\n" + vttText(cue.text) + "\n\n";
  }
  return out;
}

}  // namespace trimbay
