#include "export/face_formats.h"

#include <charconv>
#include <cmath>

#include "answers/speaker_crop.h"
#include "report/json_writer.h"
#include "report/round_thousandths.h"
#include "report/shortest_text.h"

namespace trimbay {

namespace {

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
    if (speaker.track) {
      json.integer(*speaker.track);
    } else {
      json.null();
    }
    member(json, "speaking", roundThousandths(speaker.seconds));
    json.key("crop");
    json.beginArray();
    for (const CropSpan& crop : crops) {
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
    const CropSpan* crop = cropAt(crops, t);
    return crop && crop->track == track ? crop : nullptr;
  };
  std::string out =
      "track,shot,t,x,y,w,h,mouth,lip,conf,speaking,crop,crop_x,crop_y,crop_w,crop_h\n";
  for (const FaceTrackRecord& track : list.tracks) {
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
        out += '\n';
      } else {
        out += ",0,,,,\n";
      }
    }
  }
  return out;
}

}  // namespace trimbay
