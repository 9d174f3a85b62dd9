// The run's own messages. Each is written to standard error in one piece and
// ends the run with status 1. The video source's failures ("no video track in",
// "cannot read", "cannot decode") arrive as values and get their line feed here.
#pragma once

#include <string_view>

namespace trimbay::messages {

constexpr std::string_view kUsage =
    "usage: trimbay-vision faces <video> --start <s> --end <s> [--fps 6]\n";
constexpr std::string_view kEmptyRange = "--end must be after --start\n";
constexpr std::string_view kDecodeFailed = "decode failed: ";
constexpr std::string_view kUnknownError = "unknown";
constexpr std::string_view kCannotWriteReport = "cannot write report\n";

}  // namespace trimbay::messages
