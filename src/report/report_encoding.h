#pragma once

#include <string>

#include "base/failure.h"
#include "report/records.h"

namespace trimbay {

// The report as one compact JSON document. A NaN or an infinity anywhere fails
// the encoding as a whole, never partially, with the message
// "cannot encode report: <where> is <nan|inf|-inf>" for the first such value.
Expected<std::string> encodeReport(const Report& report);

}  // namespace trimbay
