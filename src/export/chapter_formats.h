// The shots as chapters, one a shot, and as the keyframes an encoder puts at
// the cuts.
#pragma once

#include <string>
#include <vector>

#include "export/shot_list.h"

namespace trimbay {

// FFmpeg's metadata file: a [CHAPTER] a shot in milliseconds, which
// `ffmpeg -i video -i chapters.ffmeta -map_metadata 1` makes the file's
// chapters.
std::string chaptersFfmetadata(const std::vector<Shot>& shots);

// Matroska's chapter XML, as `mkvmerge --chapters` reads it: one edition, a
// chapter a shot, times in nanoseconds.
std::string chaptersMatroska(const std::vector<Shot>& shots);

// WebVTT chapters: a cue a shot, its text the chapter's title.
std::string chaptersVtt(const std::vector<Shot>& shots);

// x264's --qpfile: an IDR frame ("I") at the first frame of every shot but
// the first, so that each cut starts a group of pictures.
std::string keyframesQp(const std::vector<Shot>& shots);

}  // namespace trimbay
