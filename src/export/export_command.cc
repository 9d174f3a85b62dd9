/*
 * Turns a report into one of the formats in kFormats and writes it to standard output. runExport
 * reads the arguments and the report, then gathers what the format may need from the video: the
 * rotation, the stretches where a voice is heard and the starting timecode. exported bundles these
 * as ExportInputs and calls the writer whose name matches. The output is built whole in memory
 * before any of it is written, so a run that fails earlier leaves standard output without a
 * partial export.
 */
#include "export/export_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "answers/face_track_list.h"
#include "answers/text_cues.h"
#include "command/arguments.h"
#include "command/command_failure.h"
#include "command/companion_arguments.h"
#include "command/video_reference.h"
#include "export/chapter_formats.h"
#include "export/face_formats.h"
#include "export/frame_rate.h"
#include "export/heard_voices.h"
#include "export/shot_formats.h"
#include "export/shot_list.h"
#include "export/subtitle_formats.h"
#include "export/xml_formats.h"
#include "report/report_reader.h"
#include "video/source_timecode.h"
#include "video/video_source.h"

namespace trimbay {

namespace {

// How far past the first and last sampled frame the sound is heard: the reach
// of a voice, with as much again to spare.
constexpr double kVoiceMargin = 2 * kVoiceWithin;

std::string fileUrl(const std::string& video) {
  if (video.empty()) return std::string();
  return "file:///" + videoReference(absolutePath(video), "/");
}

// What an export is made from.
struct ExportInputs {
  // Held by reference, like the video's path: the inputs must not outlive the call to exported
  // that makes them.
  const Report& report;
  const std::string& video;
  double start;
  // Not owned, and null when no voice was listened for or none could be; who speaks is then judged
  // without it.
  const VoiceTimeline* voice;
  DisplayRotation rotation;
  TimecodeStarts timecodes;

  // Shots and timecodes must be counted at the same rate; runExport derives its own from
  // report.fps through the same function.
  FrameRate rate() const { return frameRateOf(report.fps); }
  // Worked out anew at each call, so a writer that needs the shots twice does better to keep them.
  std::vector<Shot> shots() const { return shotsOf(report, start, rate()); }
  std::string name() const { return std::filesystem::path(video).filename().string(); }
  XmlTimeline timeline() const {
    XmlTimeline made;
    made.shots = shots();
    made.rate = rate();
    // Without a video the name is empty, and the timeline is called "shots" instead; the url then
    // stays empty too.
    made.name = name().empty() ? "shots" : name();
    made.url = fileUrl(video);
    made.width = report.width;
    made.height = report.height;
    made.timecodes = timecodes;
    // The face tracks are worked out in full, though only the speaker of each shot is kept. On the
    // command line voice is null here, since --voice is refused for the timeline formats.
    made.speakers = faceTracksOf(report, start, voice).speakers;
    made.captions = textCuesOf(report, start);
    return made;
  }
};

struct Format {
  std::string_view name;
  // A plain function pointer, so the lambdas in the table can capture nothing and take all they
  // need from the inputs. The table's size must match its entries: a larger one would leave a last
  // format with an empty name and a null writer.
  std::string (*write)(const ExportInputs&);
};

// The formats, in the order the usage and the messages give them.
const std::array<Format, 13> kFormats = {{
    {"shots.csv", [](const ExportInputs& in) { return shotsCsv(in.shots()); }},
    {"shots.edl",
     [](const ExportInputs& in) {
       // The EDL gets the bare file name, empty when no video is given; the fallback to "shots" is
       // for the other timelines.
       return shotsEdl(in.shots(), in.rate(), in.name(), in.timecodes);
     }},
    {"shots.otio",
     [](const ExportInputs& in) {
       const std::string name = in.name();
       return shotsOtio(in.shots(), in.rate(), name.empty() ? "shots" : name, fileUrl(in.video),
                        in.timecodes);
     }},
    {"shots.fcpxml", [](const ExportInputs& in) { return shotsFcpxml(in.timeline()); }},
    {"shots.xml", [](const ExportInputs& in) { return shotsXmeml(in.timeline()); }},
    {"text.srt", [](const ExportInputs& in) { return cuesSrt(textCuesOf(in.report, in.start)); }},
    {"text.vtt",
     [](const ExportInputs& in) { return cuesVtt(textCuesOf(in.report, in.start), in.rotation); }},
    {"faces.json",
     [](const ExportInputs& in) { return facesJson(faceTracksOf(in.report, in.start, in.voice)); }},
    {"faces.csv",
     [](const ExportInputs& in) { return facesCsv(faceTracksOf(in.report, in.start, in.voice)); }},
    {"chapters.ffmeta", [](const ExportInputs& in) { return chaptersFfmetadata(in.shots()); }},
    {"chapters.xml", [](const ExportInputs& in) { return chaptersMatroska(in.shots()); }},
    {"chapters.vtt", [](const ExportInputs& in) { return chaptersVtt(in.shots()); }},
    {"keyframes.qp", [](const ExportInputs& in) { return keyframesQp(in.shots()); }},
}};

// The format names joined by `between`.
std::string formatNames(std::string_view between) {
  std::string names;
  for (const Format& format : kFormats) {
    // True from the second name on, so the separator stands only between names:
    // "shots.csv|shots.edl" and so on.
    if (!names.empty()) names += between;
    names += format.name;
  }
  return names;
}

// The formats are listed by hand here, unlike in the usage line and the message for an unknown
// format, which read kFormats; a new format has to be added to this text as well.
constexpr const char* kHelp =
    "Writes what editors and players import from a report, on standard output:\n"
    "shot lists (shots.csv, shots.edl, shots.otio, shots.fcpxml, shots.xml),\n"
    "on-screen text as cues\n"
    "(text.srt, text.vtt), face tracks with who speaks (faces.json, faces.csv),\n"
    "chapters a shot (chapters.ffmeta, chapters.xml, chapters.vtt) and a keyframe\n"
    "at each cut for x264 (keyframes.qp).\n"
    "The report may be - (standard input).\n"
    "  --start s  where the report's times begin in the video, as given to the run\n"
    "  --voice    a face speaks only where a voice is heard in <video>'s sound\n"
    "             (faces.json and faces.csv)\n"
    "  --start-tc HH:MM:SS:FF\n"
    "             the timecode of the file's first picture, for the EDL and OTIO\n"
    "             (default: the timecode <video> states, else 00:00:00:00)\n"
    "  --record-start HH:MM:SS:FF\n"
    "             where the EDL's record side and the OTIO timeline start\n"
    "             (default 00:00:00:00; editors start at 01:00:00:00)\n";

std::string usage() {
  return "usage: trimbay-vision-export <report.json> " + formatNames("|") +
         " [<video>] [--start s] [--voice] [--start-tc HH:MM:SS:FF] [--record-start HH:MM:SS:FF]";
}

}  // namespace

std::optional<std::string> exported(const Report& report, const std::string& format,
                                    const std::string& video, double start,
                                    const VoiceTimeline* voice, DisplayRotation rotation,
                                    const TimecodeStarts& timecodes) {
  const ExportInputs inputs{report, video, start, voice, rotation, timecodes};
  // Names are compared whole and by case: "SHOTS.CSV" matches nothing and gives no export.
  for (const Format& known : kFormats) {
    if (known.name == format) return known.write(inputs);
  }
  return std::nullopt;
}

int runExport(int argc, char** argv) {
  // FFmpeg's timecode says nothing on standard error of its own.
  av_log_set_level(AV_LOG_QUIET);
  std::vector<std::string> args(argv + 1, argv + argc);
  const CompanionArguments read =
      companionArguments(args, {"--start", "--start-tc", "--record-start"}, {"--voice"});
  // The uses of positional[0] and positional[1] below have no check of their own; they rely on
  // this call, given 2 and 3, to end a run with too few arguments.
  if (std::optional<int> status = answeredAtOnce(read, usage(), kHelp, 2, 3)) return *status;
  const std::vector<std::string>& positional = read.positional;
  const bool voice = hasArgument("--voice", args);
  const Expected<double> start = startOption(args);
  if (!start) return commandFailure(start.failure().message);
  const Expected<Report> report = readReportFile(positional[0]);
  if (!report) return commandFailure(report.failure().message);
  const std::string video = positional.size() == 3 ? positional[2] : std::string();
  const std::string& format = positional[1];
  std::optional<VoiceTimeline> heard;
  // The video is opened where it is needed: for the voice in it, and for how
  // its pictures are turned for display, where the WebVTT cues are placed.
  // One that cannot be opened is a mistake to say, not something to do
  // without.
  DisplayRotation rotation = DisplayRotation::upright;
  // Asked before the video is opened and its sound is heard, so that a wrong combination fails at
  // once.
  if (voice && format != "faces.json" && format != "faces.csv") {
    return commandFailure("--voice is for faces.json and faces.csv");
  }
  if (voice || (format == "text.vtt" && !video.empty())) {
    // Only --voice can come here without a video, as the other way into this block asks for one;
    // hence the message names that option.
    if (video.empty()) return commandFailure("--voice needs the video the report is of");
    std::error_code missing;
    // With the error code given, exists does not throw; a path it cannot examine counts as
    // missing.
    if (!std::filesystem::exists(video, missing)) return commandFailure("no such file: " + video);
    VideoSource source;
    if (Expected<void> opened = source.open(absolutePath(video)); !opened) {
      return commandFailure(opened.failure().message);
    }
    // Read for both reasons to open the video, but only the WebVTT writer uses it.
    rotation = source.rotation();
  }
  if (voice) {
    // Only a file without sound is judged from the mouths alone.
    if (!report->frames.empty()) {
      // The sampled frames' stretch, and the reach of a voice either side.
      const double from = *start + report->frames.front().t - kVoiceMargin;
      // Frame times count from the report's start and the sound from the file's. With --start 10
      // and frames from 0 to 4 s, the stretch runs from 10 less the margin to 14 plus the margin.
      const double to = *start + report->frames.back().t + kVoiceMargin;
      // The margin can reach before the file's beginning, so the lower end is held at 0.
      HeardVoices voices = voicesHeard(video, std::max(0.0, from), to);
      // A fault of the installation ends the run, while a sound that gives no timeline only earns
      // a note on standard error, and the export goes on with heard left empty.
      if (voices.installFault) return commandFailure(voices.why);
      if (!voices.timeline) {
        writeAll(2, oneLine(voices.why + ": who speaks is judged from the mouths alone") + "\n");
      }
      heard = std::move(voices.timeline);
    }
  }
  // Timecodes: the file's own (or --start-tc) for its first picture, and the
  // record side's start, for the EDL and the OTIO timeline.
  TimecodeStarts timecodes;
  const FrameRate rate = frameRateOf(report->fps);
  // Has three outcomes that callers must tell apart: a failure for a bad value, an empty optional
  // when the option is absent, and otherwise the frame count.
  const auto timecodeOption = [&](const char* name) -> Expected<std::optional<std::int64_t>> {
    const auto at = std::find(args.begin(), args.end(), name);
    if (at == args.end()) return std::optional<std::int64_t>();
    // An option that is the last argument has no value after it; testing for that first keeps the
    // read inside args, and it fails like a malformed timecode.
    const std::optional<std::int64_t> frames =
        at + 1 == args.end() ? std::nullopt : framesOfTimecode(rate, *(at + 1));
    if (!frames) return Failure{std::string(name) + " must be a timecode HH:MM:SS:FF"};
    return frames;
  };
  const Expected<std::optional<std::int64_t>> sourceStart = timecodeOption("--start-tc");
  if (!sourceStart) return commandFailure(sourceStart.failure().message);
  const Expected<std::optional<std::int64_t>> recordStart = timecodeOption("--record-start");
  if (!recordStart) return commandFailure(recordStart.failure().message);
  // The option wins over the file, whose timecode is then not even looked up. Without either, the
  // source start keeps its default.
  if (*sourceStart) {
    timecodes.source = **sourceStart;
  } else if ((format == "shots.edl" || format == "shots.otio" || format == "shots.fcpxml" ||
              format == "shots.xml") &&
             !video.empty()) {
    // A video that states no timecode passes silently; only one whose timecode does not fit the
    // rate is reported.
    if (const std::optional<std::string> stated = statedTimecode(video)) {
      const std::optional<std::int64_t> frames = framesOfTimecode(rate, *stated);
      if (!frames) {
        writeAll(2, oneLine(video + " states the timecode " + *stated +
                            ", which is none at its rate: the shots count from 00:00:00:00") +
                        "\n");
      }
      timecodes.source = frames.value_or(0);
    }
  }
  timecodes.record = recordStart->value_or(0);

  // The pointer leads into heard, which lives until the function returns, well past this call.
  const std::optional<std::string> out =
      exported(*report, format, video, *start, heard ? &*heard : nullptr, rotation, timecodes);
  // An unknown format is found only here, after the report has been read, because kFormats is
  // searched nowhere else.
  if (!out) {
    return commandFailure("no such format: " + positional[1] + " (" + formatNames(", ") + ")");
  }
  // Standard output is buffered, so a full disk or closed pipe may show only at the flush; without
  // it the run could report success for a cut-off export.
  if (std::fwrite(out->data(), 1, out->size(), stdout) != out->size() || std::fflush(stdout) != 0) {
    return commandFailure("cannot write the export");
  }
  return 0;
}

}  // namespace trimbay
