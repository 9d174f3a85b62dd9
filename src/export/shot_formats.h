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

// Where timecodes start, in frames from 00:00:00:00: the file's first
// picture (the source timecode a camera or broadcast file states), and the
// timeline's first frame (the record start: editors' default is 01:00:00:00).
struct TimecodeStarts {
  std::int64_t source = 0;
  std::int64_t record = 0;
};

// An edit decision list of the shots, one event each on the video track,
// cut end to end on the record side from `starts.record`, the source side
// counted from `starts.source`. `clip` names the source (reel AX).
std::string shotsEdl(const std::vector<Shot>& shots, const FrameRate& rate, const std::string& clip,
                     const TimecodeStarts& starts = {});

// An OpenTimelineIO timeline (its JSON form): the shots as clips on one
// video track, each taking its frames of the file at `videoUrl` (or of a
// missing reference when there is none), counted from `starts.source`; the
// timeline starts at `starts.record`.
std::string shotsOtio(const std::vector<Shot>& shots, const FrameRate& rate,
                      const std::string& name, const std::string& videoUrl,
                      const TimecodeStarts& starts = {});

}  // namespace trimbay
