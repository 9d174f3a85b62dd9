/*
 * Writes the face tracks, who speaks in them and the crop that follows the speaker, as JSON or as
 * CSV. Both start from speakerCrops, so they show the same crops. The JSON nests spans and faces
 * under each track and crops under each shot, whereas the CSV has a row for each face and looks up
 * the crop, the shot's speaker and the speaking span that apply to it. Times are rounded to
 * thousandths in both; positions and sizes are written as they come.
 */
#include "export/face_formats.h"

#include <charconv>
#include <cmath>

#include "answers/speaker_crop.h"
#include "report/json_writer.h"
#include "report/round_thousandths.h"
#include "report/shortest_text.h"

namespace trimbay {

namespace {

// Writes a key and its number together; in an object each key must be followed at once by its
// value.
void member(JsonWriter& json, const char* name, double value) {
  json.key(name);
  json.number(value);
}

}  // namespace

std::string facesJson(const FaceTrackList& list) {
  const std::vector<CropSpan> crops = speakerCrops(list);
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
    // A shot without a speaker still gets its entry, with null, so readers find the key in every
    // shot.
    if (speaker.track) {
      json.integer(*speaker.track);
    } else {
      json.null();
    }
    member(json, "speaking", roundThousandths(speaker.seconds));
    json.key("crop");
    json.beginArray();
    for (const CropSpan& crop : crops) {
      // crops holds the spans of the whole video, so each shot picks out its own; a shot with none
      // gets an empty array.
      if (crop.shot != speaker.shot) continue;
      json.beginObject();
      member(json, "start", roundThousandths(crop.start));
      member(json, "end", roundThousandths(crop.end));
      json.key("track");
      json.integer(crop.track);
      member(json, "x", crop.x);
      member(json, "y", crop.y);
      member(json, "w", crop.w);
      member(json, "h", crop.h);
      json.endObject();
    }
    json.endArray();
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text() + "\n";
}

std::string facesCsv(const FaceTrackList& list) {
  const std::vector<CropSpan> crops = speakerCrops(list);
  // The crop over a face: the span that holds the face's time, if its track's.
  const auto cropOf = [&](int track, double t) -> const CropSpan* {
    // A crop may hold this time and yet follow another face. With tracks 1 and 2 in the picture
    // and the crop on 2, the row of track 1 gets no crop.
    const CropSpan* crop = cropAt(crops, t);
    return crop && crop->track == track ? crop : nullptr;
  };
  // The shot's speaker, as faces.json's shots give it.
  const auto speakerOf = [&](int shot) -> std::string {
    for (const ShotSpeaker& speaker : list.speakers) {
      if (speaker.shot == shot && speaker.track) return std::to_string(*speaker.track);
    }
    // An empty field stands for what is null in the JSON: a shot with no speaker, or one not in
    // the list.
    return "";
  };
  // Twenty columns, in the order the loop appends them. Each branch below must add the same number
  // of fields with a value as without, or the later columns shift.
  std::string out =
      "track,shot,t,x,y,w,h,mouth,lip,conf,speaking,crop,crop_x,crop_y,crop_w,crop_h,"
      "shot_speaker,span_start,span_end,span_score\n";
  for (const FaceTrackRecord& track : list.tracks) {
    // The same for all faces of a track, since a track lies in one shot, so it is looked up once.
    const std::string speaker = speakerOf(track.shot);
    for (const TrackedFace& f : track.faces) {
      out += std::to_string(track.id);
      out += ',';
      out += std::to_string(track.shot);
      out += ',';
      out += shortestText(roundThousandths(f.t));
      for (double v :
           {f.face.x, f.face.y, f.face.w, f.face.h, f.face.mouth, f.face.lip, f.face.conf}) {
        out += ',';
        out += shortestText(v);
      }
      out += f.speaking ? ",1" : ",0";
      if (const CropSpan* crop = cropOf(track.id, f.t)) {
        out += ",1";
        for (double v : {crop->x, crop->y, crop->w, crop->h}) {
          out += ',';
          out += shortestText(v);
        }
      } else {
        // A 0 and four empty fields, for the crop's flag and its x, y, w and h.
        out += ",0,,,,";
      }
      out += ',' + speaker;
      // The speaking span of the track that holds this time, as faces.json's
      // tracks give them.
      const SpeakingSpan* span = nullptr;
      for (const SpeakingSpan& s : track.speaking) {
        // Both ends count, and the search runs on after a match, so the later span wins: with
        // spans 1 to 2 and 2 to 3, a face at 2 gets the second. The unrounded times are compared;
        // rounding comes only when they are written.
        if (f.t >= s.start && f.t <= s.end) span = &s;
      }
      if (span) {
        for (double v : {span->start, span->end, span->score}) {
          out += ',';
          out += shortestText(roundThousandths(v));
        }
        out += '\n';
      } else {
        // Three empty fields for start, end and score, then the end of the row. A face can be
        // outside every span, so this is an ordinary case.
        out += ",,,\n";
      }
    }
  }
  return out;
}

}  // namespace trimbay
