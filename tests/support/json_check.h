#pragma once

#include <string_view>

namespace trimbay::test {

// Whether `text` is exactly one well-formed JSON value (RFC 8259), with no
// trailing bytes.
bool isJson(std::string_view text);

}  // namespace trimbay::test
