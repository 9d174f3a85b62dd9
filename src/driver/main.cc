// The process entry: the run with the real standard streams and the installed
// engine.
#include <csignal>
#include <cstdlib>

#include "driver/analysis_run.h"
#include "engine/installed_vision.h"

namespace {

int runMain(int argc, char** argv) {
  // A reader that goes away early makes the report's write fail, which ends
  // the run with a message and status 1 instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
  trimbay::keepFewAllocatorArenas();
  trimbay::StandardStreams output;
  return trimbay::runAnalysis(std::vector<std::string>(argv, argv + argc), trimbay::installedVision,
                              output);
}

}  // namespace

// Everything the tool writes goes out with write(2) as it is produced, so the
// process can end without running exit handlers, and without waiting for
// engine threads that have nothing more to give.
int main(int argc, char** argv) { std::_Exit(runMain(argc, argv)); }
