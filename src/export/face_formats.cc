/*
 * Writes a list of face tracks either as one nested JSON document or as a flat CSV table with a
 * row per face. Both round times to thousandths and write the faces' own measures without rounding
 * them. The JSON also holds the speaking spans and the speaker of each shot, which the CSV leaves
 * out. JsonWriter is driven step by step, so each begin call must be matched by its end call in
 * nesting order.
 */
#include "export/face_formats.h"

#include <charconv>
#include <cmath>

#include "report/json_writer.h"
#include "report/round_thousandths.h"

namespace trimbay {

namespace {

// Gives the fewest digits that read back as the same double, whatever the locale: 0.1 stays "0.1".
// The longest such text has 24 characters, so the buffer suffices.
std::string shortest(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// Writes the key and then its value, the order a JSON member needs.
void member(JsonWriter& json, const char* name, double value) {
  json.key(name);
  json.number(value);
}

}  // namespace

std::string facesJson(const FaceTrackList& list) {
  JsonWriter json;
  json.beginObject();
  json.key("tracks");
  json.beginArray();
  for (const FaceTrackRecord& track : list.tracks) {
    json.beginObject();
    json.key("id");
    json.integer(track.id);
    json.key("shot");
    json.integer(track.shot);
    member(json, "first", roundThousandths(track.first()));
    member(json, "last", roundThousandths(track.last()));
    json.key("speaking");
    json.beginArray();
    // A track that never speaks still gets its "speaking" key, with an empty array.
    for (const SpeakingSpan& span : track.speaking) {
      json.beginObject();
      member(json, "start", roundThousandths(span.start));
      member(json, "end", roundThousandths(span.end));
      member(json, "score", roundThousandths(span.score));
      json.endObject();
    }
    json.endArray();
    json.key("faces");
    json.beginArray();
    for (const TrackedFace& f : track.faces) {
      json.beginObject();
      member(json, "t", roundThousandths(f.t));
      member(json, "x", f.face.x);
      member(json, "y", f.face.y);
      member(json, "w", f.face.w);
      member(json, "h", f.face.h);
      member(json, "mouth", f.face.mouth);
      member(json, "lip", f.face.lip);
      member(json, "conf", f.face.conf);
      json.key("speaking");
      json.boolean(f.speaking);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
  json.key("shots");
  json.beginArray();
  for (const ShotSpeaker& speaker : list.speakers) {
    json.beginObject();
    json.key("shot");
    json.integer(speaker.shot);
    member(json, "start", roundThousandths(speaker.start));
    member(json, "end", roundThousandths(speaker.end));
    json.key("speaker");
    // A shot in which nobody speaks keeps its "speaker" key with null, so that each entry has the
    // same members.
    if (speaker.track) {
      json.integer(*speaker.track);
    } else {
      json.null();
    }
    member(json, "speaking", roundThousandths(speaker.seconds));
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text() + "\n";
}

std::string facesCsv(const FaceTrackList& list) {
  // The columns must stay in the order in which the loop below appends its values. As those are
  // all numbers, no field needs quoting.
  std::string out = "track,shot,t,x,y,w,h,mouth,lip,conf,speaking\n";
  for (const FaceTrackRecord& track : list.tracks) {
    // A track without faces adds no row.
    for (const TrackedFace& f : track.faces) {
      out += std::to_string(track.id);
      out += ',';
      out += std::to_string(track.shot);
      out += ',';
      out += shortest(roundThousandths(f.t));
      // These seven values fill the columns from x to conf, so a new measure needs a place both
      // here and in the header.
      for (double v :
           {f.face.x, f.face.y, f.face.w, f.face.h, f.face.mouth, f.face.lip, f.face.conf}) {
        out += ',';
        out += shortest(v);
      }
      // The flag is the last column, written as 1 or 0, and its text also ends the row.
      out += f.speaking ? ",1\n" : ",0\n";
    }
  }
  return out;
}

}  // namespace trimbay
