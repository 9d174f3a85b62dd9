/*
 * Starts the review page command and passes on its exit status.
 */
#include "sheet/review_page.h"

int main(int argc, char** argv) { return trimbay::runView(argc, argv); }
