/*
 * Writes a shot list as CSV text, as an edit decision list and as OpenTimelineIO JSON. All three
 * read the same shots, whose last frame is inclusive, so a length is last minus first plus one.
 * The two timeline formats shift source frames by the source start. The edit list also keeps a
 * running record position, while the JSON leaves clip positions to their order on the track.
 */
#include "export/shot_formats.h"

#include <cstdio>

#include "report/json_writer.h"

namespace trimbay {

namespace {

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// A name for an EDL comment line: one line, no control characters.
std::string edlLine(const std::string& text) {
  std::string out;
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  return out;
}

// The value is a count of frames at the rate, not seconds: 50 at 25 frames a second means two
// seconds.
void rationalTime(JsonWriter& json, double value, const FrameRate& rate) {
  json.beginObject();
  json.key("OTIO_SCHEMA");
  json.string("RationalTime.1");
  json.key("rate");
  json.number(rate.perSecond());
  json.key("value");
  json.number(value);
  json.endObject();
}

void timeRange(JsonWriter& json, double start, double duration, const FrameRate& rate) {
  json.beginObject();
  json.key("OTIO_SCHEMA");
  json.string("TimeRange.1");
  json.key("duration");
  rationalTime(json, duration, rate);
  json.key("start_time");
  rationalTime(json, start, rate);
  json.endObject();
}

// Writes a key and its empty object, so it has to be called inside an object that is already open.
void emptyMetadata(JsonWriter& json) {
  json.key("metadata");
  json.beginObject();
  json.endObject();
}

}  // namespace

std::string shotsCsv(const std::vector<Shot>& shots) {
  std::string out =
      "shot,start,end,duration,first_frame,last_frame,sampled_frames,frames_with_faces,"
      "frames_with_text\n";
  for (const Shot& shot : shots) {
    // The duration is rounded from the exact difference, so it can be a thousandth off the printed
    // times: 0.0004 to 1.0006 prints as 0.000, 1.001 and 1.000.
    out += std::to_string(shot.number) + "," + seconds(shot.start) + "," + seconds(shot.end) + "," +
           seconds(shot.end - shot.start) + "," + std::to_string(shot.firstFrame) + "," +
           std::to_string(shot.lastFrame) + "," + std::to_string(shot.sampled) + "," +
           std::to_string(shot.withFaces) + "," + std::to_string(shot.withText) + "\n";
  }
  return out;
}

std::string shotsEdl(const std::vector<Shot>& shots, const FrameRate& rate, const std::string& clip,
                     const TimecodeStarts& starts) {
  std::string out = "TITLE: " + edlLine(clip.empty() ? "shots" : clip) + "\n";
  out += rate.dropFrame ? "FCM: DROP FRAME\n" : "FCM: NON-DROP FRAME\n";
  std::int64_t record = starts.record;
  for (const Shot& shot : shots) {
    // Out points are exclusive, the frame after the last. With 25 frames a second, a record start
    // of 90000 and a first shot of frames 0 to 49, the source runs 00:00:00:00 to 00:00:02:00 and
    // the record 01:00:00:00 to 01:00:02:00; the next event records from 90050.
    const std::int64_t length = shot.lastFrame - shot.firstFrame + 1;
    const std::int64_t source = starts.source + shot.firstFrame;
    char event[160];
    std::snprintf(event, sizeof event, "\n%03d  AX       V     C        %s %s %s %s\n",
                  shot.number % 1000, timecodeOf(rate, source).c_str(),
                  timecodeOf(rate, source + length).c_str(), timecodeOf(rate, record).c_str(),
                  timecodeOf(rate, record + length).c_str());
    out += event;
    if (!clip.empty()) out += "* FROM CLIP NAME: " + edlLine(clip) + "\n";
    record += length;
  }
  return out;
}

std::string shotsOtio(const std::vector<Shot>& shots, const FrameRate& rate,
                      const std::string& name, const std::string& videoUrl,
                      const TimecodeStarts& starts) {
  JsonWriter json;
  // The members every item of the schema carries.
  const auto item = [&](const char* schema, const std::string& itemName) {
    json.key("OTIO_SCHEMA");
    json.string(schema);
    emptyMetadata(json);
    json.key("name");
    json.string(itemName);
  };
  const auto noEffectsOrMarkers = [&] {
    for (const char* list : {"effects", "markers"}) {
      json.key(list);
      json.beginArray();
      json.endArray();
    }
  };
  json.beginObject();
  item("Timeline.1", name);
  json.key("global_start_time");
  // A zero start is written as null, so a timeline with no start of its own states none.
  if (starts.record == 0) {
    json.null();
  } else {
    rationalTime(json, static_cast<double>(starts.record), rate);
  }
  json.key("tracks");
  json.beginObject();
  item("Stack.1", "tracks");
  json.key("source_range");
  json.null();
  noEffectsOrMarkers();
  json.key("enabled");
  json.boolean(true);
  json.key("children");
  json.beginArray();
  json.beginObject();
  item("Track.1", "shots");
  json.key("source_range");
  json.null();
  noEffectsOrMarkers();
  json.key("enabled");
  json.boolean(true);
  json.key("kind");
  json.string("Video");
  json.key("children");
  json.beginArray();
  for (const Shot& shot : shots) {
    json.beginObject();
    item("Clip.1", "Shot " + std::to_string(shot.number));
    json.key("source_range");
    // Start and length are whole frame counts, taken from the frame numbers rather than the shot's
    // seconds, so neighbouring clips meet without a rounding gap.
    timeRange(json, static_cast<double>(starts.source + shot.firstFrame),
              static_cast<double>(shot.lastFrame - shot.firstFrame + 1), rate);
    noEffectsOrMarkers();
    json.key("enabled");
    json.boolean(true);
    json.key("media_reference");
    json.beginObject();
    if (videoUrl.empty()) {
      item("MissingReference.1", "");
    } else {
      item("ExternalReference.1", "");
      json.key("target_url");
      json.string(videoUrl);
    }
    json.key("available_range");
    json.null();
    json.endObject();
    json.endObject();
  }
  // Closes, from the inside out, the clips, the track, the stack's children, the stack and the
  // timeline.
  json.endArray();
  json.endObject();
  json.endArray();
  json.endObject();
  json.endObject();
  return json.text() + "\n";
}

}  // namespace trimbay
