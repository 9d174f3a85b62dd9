/*
 * Sorts a companion tool's arguments in one pass into paths, a help request and the first unknown
 * option, then decides whether the run ends there. The sorting reports nothing itself:
 * answeredAtOnce turns its result into output and an exit status. Nothing returned means that the
 * tool should carry on.
 */
#include "command/companion_arguments.h"

#include <algorithm>

#include "command/command_failure.h"
#include "command/output.h"

namespace trimbay {

namespace {

bool among(const std::vector<std::string_view>& names, const std::string& arg) {
  return std::find(names.begin(), names.end(), arg) != names.end();
}

}  // namespace

CompanionArguments companionArguments(const std::vector<std::string>& args,
                                      const std::vector<std::string_view>& valued,
                                      const std::vector<std::string_view>& flags) {
  CompanionArguments read;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      read.help = true;
    } else if (among(valued, arg)) {
      // Skipping it keeps "--start -5" from reporting "-5" as unknown; when the option comes last,
      // the loop just ends.
      ++i;  // its value, checked by the tool
    } else if (among(flags, arg)) {
      // Longer than one character, so that a lone "-" falls through to the paths.
      continue;
    } else if (arg.size() > 1 && arg[0] == '-') {
      if (!read.unknown) read.unknown = arg;
    } else {
      read.positional.push_back(arg);
    }
  }
  return read;
}

std::string unknownOptionMessage(const std::string& option, const std::string& usage) {
  return "unknown option " + option + "; " + usage;
}

std::optional<int> answeredAtOnce(const CompanionArguments& read, const std::string& usage,
                                  std::string_view help, std::size_t fewest, std::size_t most) {
  // Help comes first, so it is answered with status 0 even beside an unknown option or a wrong
  // number of paths.
  if (read.help) {
    writeAll(1, usage + "\n" + std::string(help));
    return 0;
  }
  if (read.unknown) return commandFailure(unknownOptionMessage(*read.unknown, usage));
  const std::size_t paths = read.positional.size();
  if (paths < fewest || paths > most) return commandFailure(usage);
  return std::nullopt;
}

}  // namespace trimbay
