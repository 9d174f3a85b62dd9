// The process entry: the run with the real standard streams and the built-in
// engine.
#include <csignal>
#include <cstdlib>

#include "driver/analysis_run.h"
#include "engine/background_engine.h"
#include "engine/model_paths.h"

namespace {

int runMain(int argc, char** argv) {
  // A reader that goes away early makes the report's write fail, which ends
  // the run with a message and status 1 instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv, argv + argc);
  trimbay::StandardStreams output;
  return trimbay::runAnalysis(
      arguments,
      []() -> trimbay::Expected<std::unique_ptr<trimbay::Vision>> {
        const trimbay::ModelPaths paths = trimbay::installedModelPaths();
        // A missing file is reported at once; the models load in the
        // background while the file is opened and the first frames decode.
        if (trimbay::Expected<void> found = trimbay::missingModel(paths); !found) {
          return found.failure();
        }
        return std::unique_ptr<trimbay::Vision>(std::make_unique<trimbay::BackgroundEngine>(paths));
      },
      output);
}

}  // namespace

// Everything the tool writes goes out with write(2) as it is produced, so the
// process can end without running exit handlers, and without waiting for
// engine threads that have nothing more to give.
int main(int argc, char** argv) { std::_Exit(runMain(argc, argv)); }
