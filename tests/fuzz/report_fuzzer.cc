// Fuzzes the report reader and the exports: the input is a report's text.
// Whatever it holds, it is refused with one line, or it is a report every
// export writes without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/export_command.h"
#include "report/report_check.h"
#include "report/report_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  trimbay::Expected<trimbay::Report> report = trimbay::checkedReport(text, "input");
  if (!report) {
    const std::string& message = report.failure().message;
    if (message.rfind("not a report: input: ", 0) != 0 || message.find('\n') != std::string::npos) {
      __builtin_trap();
    }
    return 0;
  }
  if (!trimbay::checkReport(*report)) __builtin_trap();
  for (const char* format : {"shots.csv", "shots.edl", "shots.otio", "shots.fcpxml", "shots.xml",
                             "text.srt", "text.vtt", "faces.json", "faces.csv", "chapters.ffmeta",
                             "chapters.xml", "chapters.vtt", "keyframes.qp"}) {
    if (!trimbay::exported(*report, format, "clip.mp4", 0)) __builtin_trap();
  }
  return 0;
}
