// The report's contract reaching up to the driver: what the layer check
// must refuse.
#pragma once

#include "driver/run_parameters.h"
