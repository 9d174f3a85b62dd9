/*
 * Encodes a report by recursion over its types: overloads of encodeValue write numbers, strings,
 * lists and records, and each record's field list sets the names and their order. A new member
 * thus needs an entry in that list and an overload for its type.
 */
#include "report/report_encoding.h"

#include <vector>

#include "report/json_writer.h"
#include "report/report_fields.h"

namespace trimbay {

namespace {

void encodeValue(JsonWriter& writer, double value) { writer.number(value); }
void encodeValue(JsonWriter& writer, std::int64_t value) { writer.integer(value); }
void encodeValue(JsonWriter& writer, const std::string& value) { writer.string(value); }

// Declared ahead of its body because lists and records contain each other.
template <ReportRecord Record>
void encodeValue(JsonWriter& writer, const Record& record);

template <typename T>
void encodeValue(JsonWriter& writer, const std::vector<T>& items) {
  writer.beginArray();
  for (const T& item : items) encodeValue(writer, item);
  writer.endArray();
}

template <ReportRecord Record>
void encodeValue(JsonWriter& writer, const Record& record) {
  writer.beginObject();
  forEachField<Record>([&](const auto& field) {
    const auto& value = record.*field.member;
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(value)>>) {
      // An empty optional leaves out the key as well; one that holds an empty list is written as
      // [].
      if (!value) return;
      writer.key(field.name);
      encodeValue(writer, *value);
    } else {
      writer.key(field.name);
      encodeValue(writer, value);
    }
  });
  writer.endObject();
}

}  // namespace

Expected<std::string> encodeReport(const Report& report) {
  JsonWriter writer;
  encodeValue(writer, report);
  // The writer carries on past a bad number, so one check at the end covers the whole document.
  if (writer.failed()) return Failure{"cannot encode report: " + writer.failure()};
  return writer.text();
}

}  // namespace trimbay
