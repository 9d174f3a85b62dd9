// trimbay-vision-export: what editors and pipelines import, from a report.
//
//   trimbay-vision-export <report.json> <format> [<video>] [--start s] [--voice]
//
// Formats: shots.csv, shots.edl, shots.otio, text.srt, text.vtt, faces.json,
// faces.csv. The result goes to standard output; times and frame numbers
// are the file's, the report's counted from --start (default 0), the start
// the run was given. With --voice, a face speaks only where a voice is heard
// in the video's sound (faces.json and faces.csv).
#pragma once

#include <optional>
#include <string>

#include "answers/voice_timeline.h"
#include "export/shot_formats.h"
#include "report/records.h"
#include "video/display_rotation.h"

namespace trimbay {

// The export of `report` in `format`, or nothing when there is no such
// format. `video` is the file the report is of, as given (may be empty);
// `voice`, where given, is where a voice is heard in it; `rotation`, how its
// pictures are turned for display (WebVTT cues are placed on the picture as
// it is shown).
std::optional<std::string> exported(const Report& report, const std::string& format,
                                    const std::string& video, double start,
                                    const VoiceTimeline* voice = nullptr,
                                    DisplayRotation rotation = DisplayRotation::upright,
                                    const TimecodeStarts& timecodes = {});

int runExport(int argc, char** argv);

}  // namespace trimbay
