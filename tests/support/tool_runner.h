// Runs the built tool as a child process and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace trimbay::test {

struct ToolRun {
  int status = -1;  // exit status; -1 when the tool did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs the tool with `args` (without the program name), in `workingDirectory`
// when one is given.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workingDirectory = "");
// The same with another program.
// A run that has not ended after `timeoutSeconds` is killed and marked.
// With `readOutput` false, standard output is a pipe that nobody reads: its
// reading end is closed before the program writes.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingDirectory = "", double timeoutSeconds = 120,
                   bool readOutput = true);

// The path of a clip made by the test fixture.
std::string clip(const std::string& name);

}  // namespace trimbay::test
