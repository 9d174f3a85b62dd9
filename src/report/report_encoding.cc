#include "report/report_encoding.h"

#include "report/json_writer.h"

namespace trimbay {

namespace {

template <typename T>
void encodeList(JsonWriter& writer, const std::vector<T>& items) {
  writer.beginArray();
  for (const T& item : items) encode(writer, item);
  writer.endArray();
}

void encodeNumbers(JsonWriter& writer, const std::vector<double>& numbers) {
  writer.beginArray();
  for (double n : numbers) writer.number(n);
  writer.endArray();
}

}  // namespace

void encode(JsonWriter& writer, const TextLine& line) {
  writer.beginObject();
  writer.key("x");
  writer.number(line.x);
  writer.key("y");
  writer.number(line.y);
  writer.key("w");
  writer.number(line.w);
  writer.key("h");
  writer.number(line.h);
  writer.key("s");
  writer.string(line.s);
  writer.endObject();
}

void encode(JsonWriter& writer, const Face& face) {
  writer.beginObject();
  writer.key("x");
  writer.number(face.x);
  writer.key("y");
  writer.number(face.y);
  writer.key("w");
  writer.number(face.w);
  writer.key("h");
  writer.number(face.h);
  writer.key("mouth");
  writer.number(face.mouth);
  writer.key("lip");
  writer.number(face.lip);
  writer.key("top");
  writer.number(face.top);
  writer.key("bottom");
  writer.number(face.bottom);
  writer.key("conf");
  writer.number(face.conf);
  writer.endObject();
}

void encode(JsonWriter& writer, const Frame& frame) {
  writer.beginObject();
  writer.key("t");
  writer.number(frame.t);
  writer.key("faces");
  encodeList(writer, frame.faces);
  if (frame.text) {
    writer.key("text");
    encodeList(writer, *frame.text);
  }
  writer.endObject();
}

void encode(JsonWriter& writer, const Report& report) {
  writer.beginObject();
  writer.key("width");
  writer.integer(report.width);
  writer.key("height");
  writer.integer(report.height);
  writer.key("fps");
  writer.number(report.fps);
  writer.key("duration");
  writer.number(report.duration);
  writer.key("frames");
  encodeList(writer, report.frames);
  writer.key("cuts");
  encodeNumbers(writer, report.cuts);
  writer.endObject();
}

Expected<std::string> encodeReport(const Report& report) {
  JsonWriter writer;
  encode(writer, report);
  if (writer.failed()) return Failure{"cannot encode report: " + writer.failure()};
  return writer.text();
}

}  // namespace trimbay
