// The command lines of the companion tools (export, sheet, review page): the
// paths they are given, their options, a request for help, and what they do
// not know.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimbay {

struct CompanionArguments {
  // The arguments that are not options, in order; "-" among them (standard
  // input).
  std::vector<std::string> positional;
  bool help = false;  // --help or -h
  // The first argument that looks like an option the tool does not take
  // (--bogus, -x), which would otherwise be taken for a file's name.
  std::optional<std::string> unknown;
};

// `args` read as a companion tool reads them: `valued` names the options
// followed by a value (--start 60), `flags` those that stand alone
// (--voice). A value is taken as it is, even when it starts with "-".
CompanionArguments companionArguments(const std::vector<std::string>& args,
                                      const std::vector<std::string_view>& valued,
                                      const std::vector<std::string_view>& flags);

// The failure message for an option a tool does not take.
std::string unknownOptionMessage(const std::string& option, const std::string& usage);

// What a companion tool answers before it does anything: for help, `usage`
// and `help` on standard output and status 0; for an unknown option, or fewer
// paths than `fewest` or more than `most`, one line on standard error and
// status 1. Nothing when the tool goes on.
std::optional<int> answeredAtOnce(const CompanionArguments& read, const std::string& usage,
                                  std::string_view help, std::size_t fewest, std::size_t most);

}  // namespace trimbay
