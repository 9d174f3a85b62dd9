// The shot list as editors import it: CSV, a CMX 3600 edit decision list,
// and an OpenTimelineIO timeline.
#pragma once

#include <string>
#include <vector>

#include "export/frame_rate.h"
#include "export/shot_list.h"

namespace trimbay {

// One header line, then one line per shot: its number, start, end and
// duration in seconds (three decimals), first and last frame, and the
// sampled frames with faces and with text.
std::string shotsCsv(const std::vector<Shot>& shots);

// An edit decision list of the shots, one event each on the video track,
// cut end to end on the record side from 00:00:00:00. `clip` names the
// source (reel AX).
std::string shotsEdl(const std::vector<Shot>& shots, const FrameRate& rate,
                     const std::string& clip);

// An OpenTimelineIO timeline (its JSON form): the shots as clips on one
// video track, each taking its frames of the file at `videoUrl` (or of a
// missing reference when there is none).
std::string shotsOtio(const std::vector<Shot>& shots, const FrameRate& rate,
                      const std::string& name, const std::string& videoUrl);

}  // namespace trimbay
