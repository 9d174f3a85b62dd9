/*
 * Turns a saved report into one export on standard output. The command reads its arguments and the
 * report, listens to the video's sound if asked to, and has exported pick the writer for the
 * format. Problems with the arguments, the report or the installed model end the run through
 * commandFailure before any of the export is written. Sound that cannot be judged for another
 * reason only costs a warning.
 */
#include "export/export_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

extern "C" {
#include <libavutil/log.h>
}

#include "driver/run_parameters.h"
#include "export/face_formats.h"
#include "export/frame_rate.h"
#include "export/heard_voices.h"
#include "export/shot_formats.h"
#include "export/shot_list.h"
#include "export/subtitle_formats.h"
#include "report/face_track_list.h"
#include "report/report_reader.h"
#include "report/text_cues.h"
#include "sheet/command_failure.h"
#include "sheet/video_reference.h"

namespace trimbay {

namespace {

// How far past the first and last sampled frame the sound is heard: the reach
// of a voice, with as much again to spare.
constexpr double kVoiceMargin = 2 * kVoiceWithin;

constexpr char kUsage[] =
    "usage: trimbay-vision-export <report.json> "
    "shots.csv|shots.edl|shots.otio|text.srt|text.vtt|faces.json|faces.csv [<video>] "
    "[--start s] [--voice]";

// An empty path gives an empty URL, which shotsOtio takes as a sign to write a missing reference
// instead of a link.
std::string fileUrl(const std::string& video) {
  if (video.empty()) return std::string();
  return "file:///" + videoReference(absolutePath(video), "/");
}

}  // namespace

std::optional<std::string> exported(const Report& report, const std::string& format,
                                    const std::string& video, double start,
                                    const VoiceTimeline* voice) {
  const FrameRate rate = frameRateOf(report.fps);
  const std::vector<Shot> shots = shotsOf(report, start, rate);
  // Only the file name, without its folders. It is empty when no video was given, and the EDL and
  // OTIO exports then fall back to the name "shots".
  const std::string name = std::filesystem::path(video).filename().string();
  if (format == "shots.csv") return shotsCsv(shots);
  if (format == "shots.edl") return shotsEdl(shots, rate, name);
  if (format == "shots.otio")
    return shotsOtio(shots, rate, name.empty() ? "shots" : name, fileUrl(video));
  if (format == "text.srt") return cuesSrt(textCuesOf(report, start));
  if (format == "text.vtt") return cuesVtt(textCuesOf(report, start));
  if (format == "faces.json") return facesJson(faceTracksOf(report, start, voice));
  if (format == "faces.csv") return facesCsv(faceTracksOf(report, start, voice));
  // Format names are matched exactly, so "shots.CSV" ends up here too.
  return std::nullopt;
}

int runExport(int argc, char** argv) {
  // FFmpeg's timecode says nothing on standard error of its own.
  av_log_set_level(AV_LOG_QUIET);
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::optional<double> start = argument("--start", args);
  std::vector<std::string> positional;
  bool voice = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--start") {
      // Steps over the option's value so that it is not taken for a positional argument. When
      // --start comes last, this simply ends the loop.
      ++i;
      continue;
    }
    if (args[i] == "--voice") {
      voice = true;
      continue;
    }
    positional.push_back(args[i]);
  }
  // An option that is not known has been counted as a positional argument, so it can also lead to
  // this message.
  if (positional.size() < 2 || positional.size() > 3) return commandFailure(kUsage);
  // Without --start the default of 0 applies, but a --start whose value cannot be used must be
  // refused. An empty `start` alone does not tell the two apart.
  const bool startGiven = std::find(args.begin(), args.end(), "--start") != args.end();
  if (startGiven && !(start && std::isfinite(*start) && *start >= 0)) {
    return commandFailure("--start must be a number of seconds, 0 or more");
  }
  const std::optional<Report> report = readReportFile(positional[0]);
  if (!report) return commandFailure("not a report: " + positional[0]);
  const std::string video = positional.size() == 3 ? positional[2] : std::string();
  const std::string& format = positional[1];
  std::optional<VoiceTimeline> heard;
  if (voice) {
    if (format != "faces.json" && format != "faces.csv") {
      return commandFailure("--voice is for faces.json and faces.csv");
    }
    if (video.empty()) return commandFailure("--voice needs the video the report is of");
    // A report without frames has no first or last time to listen between, so `heard` stays empty.
    if (!report->frames.empty()) {
      // The sampled frames' stretch, and the reach of a voice either side.
      const double from = start.value_or(0) + report->frames.front().t - kVoiceMargin;
      // The report counts its times from --start, while the sound is read in the file's own time.
      // With --start 10 and frames from 0 to 5, the stretch is 10 to 15 seconds, widened by the
      // margin at both ends.
      const double to = start.value_or(0) + report->frames.back().t + kVoiceMargin;
      // Near the beginning of the file the margin would reach below zero, so the stretch is cut
      // there.
      HeardVoices voices = voicesHeard(video, std::max(0.0, from), to);
      // A broken installation stops the export, whereas a video whose sound cannot be read still
      // gets one.
      if (voices.installFault) return commandFailure(voices.why);
      if (!voices.timeline) {
        // Goes to standard error, since standard output carries the export itself.
        writeAll(2, oneLine(voices.why + ": who speaks is judged from the mouths alone") + "\n");
      }
      heard = std::move(voices.timeline);
    }
  }
  const std::optional<std::string> out =
      exported(*report, format, video, start.value_or(0), heard ? &*heard : nullptr);
  if (!out) {
    return commandFailure("no such format: " + positional[1] +
                          " (shots.csv, shots.edl, shots.otio, text.srt, text.vtt, faces.json, "
                          "faces.csv)");
  }
  // Output is buffered, so a full disk may only show when it is flushed. Both results are needed
  // to know that the whole export was written.
  if (std::fwrite(out->data(), 1, out->size(), stdout) != out->size() || std::fflush(stdout) != 0) {
    return commandFailure("cannot write the export");
  }
  return 0;
}

}  // namespace trimbay
