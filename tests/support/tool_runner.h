// Runs the built tool as a child process and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace trimbay::test {

struct ToolRun {
  int status = -1;  // exit status, or -1 when the tool did not exit normally
  std::string out;
  std::string err;
};

// Runs the tool with `args` (without the program name), in `workingDirectory`
// when one is given.
ToolRun runTool(const std::vector<std::string>& args, const std::string& workingDirectory = "");
// The same with another program.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingDirectory = "");

// The path of a clip made by the test fixture.
std::string clip(const std::string& name);

}  // namespace trimbay::test
