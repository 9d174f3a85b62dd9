/*
 * Walks a report from its header values through frames, faces and text lines to the cuts, and
 * stops at the first value that breaks a rule. The helpers share one convention: an empty optional
 * means no fault, and a filled one holds the message, which starts with the `what` its caller
 * passed in. That message goes up unchanged until checkReport wraps it in a Failure.
 */
#include "report/report_check.h"

#include <cmath>
#include <string>

#include "report/shortest_text.h"

namespace trimbay {

namespace {

std::string number(double value) { return shortestText(value); }

// `what` `value` is outside `low` to `high`, or nothing.
std::optional<std::string> outside(const std::string& what, double value, double low, double high) {
  if (std::isfinite(value) && value >= low && value <= high) return std::nullopt;
  return what + " " + number(value) + " is outside " + number(low) + " to " + number(high);
}

// A time in seconds from the start, from 0 to `duration` (to its rounding).
std::optional<std::string> timeFault(const std::string& what, double t, double duration) {
  // Must come first: a NaN compares false with everything, so it would pass both tests below.
  if (!std::isfinite(t)) return what + " is not finite";
  if (t < 0) return what + " at " + number(t) + " is before the start";
  // With a duration of 10, a time of 10.0004 passes and 10.001 is refused.
  if (t > duration + kTimeRounding) {
    return what + " at " + number(t) + " is past the duration, " + number(duration);
  }
  return std::nullopt;
}

std::optional<std::string> boxFault(const std::string& what, double x, double y, double w,
                                    double h) {
  for (double value : {x, y, w, h}) {
    if (!std::isfinite(value)) return what + " has a value that is not finite";
  }
  if (w < 0 || h < 0) return what + " has a negative size";
  // Touching an edge still counts as meeting the frame: x 1 passes, and so does x -0.5 with w 0.5,
  // whose right edge is 0; x -0.5 with w 0.25 is refused.
  if (x > 1 || y > 1 || x + w < 0 || y + h < 0) return what + " lies outside the frame";
  return std::nullopt;
}

std::optional<std::string> faceFault(const std::string& what, const Face& face) {
  if (auto fault = boxFault(what, face.x, face.y, face.w, face.h)) return fault;
  if (auto fault = outside(what + " mouth", face.mouth, 0, 2)) return fault;
  if (auto fault = outside(what + " lip", face.lip, 0, 0.5)) return fault;
  if (auto fault = outside(what + " top", face.top, 0, 1)) return fault;
  if (auto fault = outside(what + " bottom", face.bottom, 0, 1)) return fault;
  if (auto fault = outside(what + " conf", face.conf, 0, 1)) return fault;
  return std::nullopt;
}

std::optional<std::string> reportFault(const Report& report) {
  if (report.width < 0 || report.height < 0) return std::string("width or height is negative");
  if (auto fault = outside("fps", report.fps, 0, kMostFrameRate)) return fault;
  // Settled before the loops, since timeFault compares against it and a NaN duration would let
  // through every finite time from 0 on.
  if (!std::isfinite(report.duration) || report.duration < 0) {
    return "duration " + number(report.duration) + " is negative or not finite";
  }
  for (std::size_t f = 0; f < report.frames.size(); ++f) {
    const Frame& frame = report.frames[f];
    const std::string what = "frame " + std::to_string(f + 1);
    if (auto fault = timeFault(what, frame.t, report.duration)) return fault;
    // Equal times are refused too. Both are finite here: timeFault has passed this one and, a
    // round earlier, the one before.
    if (f > 0 && !(frame.t > report.frames[f - 1].t)) {
      return what + " at " + number(frame.t) + " is not after the frame before it, at " +
             number(report.frames[f - 1].t);
    }
    for (std::size_t k = 0; k < frame.faces.size(); ++k) {
      if (auto fault = faceFault(what + " face " + std::to_string(k + 1), frame.faces[k])) {
        return fault;
      }
    }
    if (!frame.text) continue;
    for (std::size_t k = 0; k < frame.text->size(); ++k) {
      const TextLine& line = (*frame.text)[k];
      if (auto fault = boxFault(what + " text line " + std::to_string(k + 1), line.x, line.y,
                                line.w, line.h)) {
        return fault;
      }
    }
  }
  for (std::size_t c = 0; c < report.cuts.size(); ++c) {
    const std::string what = "cut " + std::to_string(c + 1);
    if (auto fault = timeFault(what, report.cuts[c], report.duration)) return fault;
    if (c > 0 && !(report.cuts[c] > report.cuts[c - 1])) {
      return what + " at " + number(report.cuts[c]) + " is not after the cut before it, at " +
             number(report.cuts[c - 1]);
    }
  }
  return std::nullopt;
}

}  // namespace

Expected<void> checkReport(const Report& report) {
  if (std::optional<std::string> fault = reportFault(report)) return Failure{*fault};
  return {};
}

}  // namespace trimbay
