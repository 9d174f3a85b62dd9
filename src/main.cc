#include <cstdlib>

#include "driver/analysis_run.h"

// Everything the tool writes goes out with write(2) as it is produced, so the
// process can end without running exit handlers, and without waiting for
// engine threads that have nothing more to give.
int main(int argc, char** argv) { std::_Exit(trimbay::runMain(argc, argv)); }
