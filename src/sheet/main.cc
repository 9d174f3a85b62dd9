/*
 * Starts the contact sheet command and passes on its exit status.
 */
#include "sheet/contact_sheet.h"

int main(int argc, char** argv) { return trimbay::runSheet(argc, argv); }
