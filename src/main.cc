#include "driver/analysis_run.h"

int main(int argc, char** argv) { return trimbay::runMain(argc, argv); }
