// Whether a report read back is one the tool could have written: what the
// export, the sheet and the review page refuse, rather than draw or export
// values that mean nothing (a timecode of a rate of 1e308, frames out of
// order).
#pragma once

#include "base/failure.h"
#include "report/records.h"

namespace trimbay {

// Why `report` is not one the tool writes, or nothing:
// - `width` and `height` are not negative;
// - `fps` is 0 (a file that states no rate) up to kMostFrameRate;
// - `duration` is not negative;
// - frames' times and cuts run from 0 to `duration` (to the thousandth they
//   are written to), each after the one before;
// - each box meets the frame, and is not of a negative size;
// - `mouth`, `lip`, `top`, `bottom` and `conf` are within the bounds the
//   report's schema (docs/report.schema.json) gives them.
// JSON holds no infinity or NaN, but a number too large for a double reads
// as one: every value must be finite.
Expected<void> checkReport(const Report& report);

// The largest rate whose thousandths FFmpeg's rationals hold (the export's
// timecodes count frames at 1000ths or 1001ths of a rate).
inline constexpr double kMostFrameRate = 2147483.0;
// How far past `duration` a time may lie: the thousandth it is rounded to.
inline constexpr double kTimeRounding = 0.0005;

}  // namespace trimbay
