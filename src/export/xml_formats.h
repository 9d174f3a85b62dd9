// The shots as the XML timelines editors import: FCPXML 1.9 and the older
// XML interchange format (xmeml 4).
#pragma once

#include <string>
#include <vector>

#include "answers/face_track_list.h"
#include "answers/text_cues.h"
#include "export/shot_formats.h"

namespace trimbay {

// What an XML timeline is made of: the shots, the file they are of, and what
// is marked on them.
struct XmlTimeline {
  std::vector<Shot> shots;
  FrameRate rate;
  std::string name;  // the file's name
  std::string url;   // its file:// address, or empty
  std::int64_t width = 0;
  std::int64_t height = 0;
  TimecodeStarts timecodes;
  std::vector<ShotSpeaker> speakers;
  std::vector<TextCue> captions;
};

// FCPXML 1.9: the file as an asset (its start the file's timecode), the
// shots as asset clips on the spine of one project's sequence (from the
// record start), each with markers: the cut it starts with, its speaker, and
// the captions read in it.
std::string shotsFcpxml(const XmlTimeline& timeline);

// xmeml 4: one sequence with one video track, a clipitem a shot, each taking
// its frames of one file.
std::string shotsXmeml(const XmlTimeline& timeline);

}  // namespace trimbay
