// -extract DIR: the resources of the run's file written as files into DIR.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

// Writes the files and returns the run's exit status.
int extract_resources(report& run);

}  // namespace nepeek
