/*
 * Hands the program's arguments to runExport and exits with its result.
 */
#include "export/export_command.h"

int main(int argc, char** argv) { return trimbay::runExport(argc, argv); }
