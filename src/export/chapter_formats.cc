/*
 * Writes the shots as text in four forms: FFmpeg metadata, Matroska XML, WebVTT cues and a list of
 * keyframes. The three chapter forms take a shot's start and end in seconds and its name from
 * title, while the keyframes go by frame number, so no rounding of times touches them.
 */
#include "export/chapter_formats.h"

#include <cmath>
#include <cstdio>

#include "export/subtitle_formats.h"

namespace trimbay {

namespace {

// Goes into the XML unescaped, so it must stay free of characters such as & and <.
std::string title(const Shot& shot) { return "Shot " + std::to_string(shot.number); }

// Times before 0 become 0, the rest round to the nearest: 2.0006 s gives 2001.
long long milliseconds(double seconds) { return std::llround(std::max(0.0, seconds) * 1000); }

// HH:MM:SS.nnnnnnnnn, to the millisecond.
std::string matroskaTime(double seconds) {
  const long long ms = milliseconds(seconds);
  char text[48];
  // 3661.5 s is 3661500 ms and becomes 01:01:01.500000000; the hours are not wrapped at 24.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld000000", ms / 3600000,
                ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return text;
}

}  // namespace

std::string chaptersFfmetadata(const std::vector<Shot>& shots) {
  std::string out = ";FFMETADATA1\n";
  for (const Shot& shot : shots) {
    out += "\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(milliseconds(shot.start)) +
           "\nEND=" + std::to_string(milliseconds(shot.end)) + "\ntitle=" + title(shot) + "\n";
  }
  return out;
}

std::string chaptersMatroska(const std::vector<Shot>& shots) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\">\n"
      "<Chapters>\n  <EditionEntry>\n";
  for (const Shot& shot : shots) {
    out += "    <ChapterAtom>\n      <ChapterTimeStart>" + matroskaTime(shot.start) +
           "</ChapterTimeStart>\n      <ChapterTimeEnd>" + matroskaTime(shot.end) +
           "</ChapterTimeEnd>\n      <ChapterDisplay>\n        <ChapterString>" + title(shot) +
           "</ChapterString>\n        <ChapterLanguage>und</ChapterLanguage>\n"
           "      </ChapterDisplay>\n    </ChapterAtom>\n";
  }
  out += "  </EditionEntry>\n</Chapters>\n";
  return out;
}

std::string chaptersVtt(const std::vector<Shot>& shots) {
  std::string out = "WEBVTT\n\n";
  for (const Shot& shot : shots) {
    out += std::to_string(shot.number) + "\n" + clockTime(shot.start, '.') + " --> " +
           clockTime(shot.end, '.') + "\n" + title(shot) + "\n\n";
  }
  return out;
}

std::string keyframesQp(const std::vector<Shot>& shots) {
  std::string out;
  for (const Shot& shot : shots) {
    // The number decides, not the place in the list; shot 1 alone gives an empty text.
    if (shot.number > 1) out += std::to_string(shot.firstFrame) + " I\n";
  }
  return out;
}

}  // namespace trimbay
