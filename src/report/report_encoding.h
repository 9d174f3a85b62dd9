#pragma once

#include <optional>
#include <string>

#include "base/failure.h"
#include "report/records.h"

namespace trimbay {

class JsonWriter;

void encode(JsonWriter& writer, const TextLine& line);
void encode(JsonWriter& writer, const Face& face);
void encode(JsonWriter& writer, const Frame& frame);
void encode(JsonWriter& writer, const Report& report);

// The report as one compact JSON document. A NaN or an infinity anywhere fails
// the encoding as a whole, never partially, with the message
// "cannot encode report: <where> is <nan|inf|-inf>" for the first such value.
Expected<std::string> encodeReport(const Report& report);

}  // namespace trimbay
