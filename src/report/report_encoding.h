#pragma once

#include <optional>
#include <string>

#include "report/records.h"

namespace trimbay {

class JsonWriter;

void encode(JsonWriter& writer, const TextLine& line);
void encode(JsonWriter& writer, const Face& face);
void encode(JsonWriter& writer, const Frame& frame);
void encode(JsonWriter& writer, const Report& report);

// The report as one compact JSON document, or nothing when some double in it is
// a NaN or an infinity: the encoding fails as a whole, never partially.
std::optional<std::string> encodeReport(const Report& report);

}  // namespace trimbay
