// -json: the file's JSON object on standard output in place of the report.
#pragma once

#include "nepeek/report.h"

namespace nepeek {

// Writes the object of the run's file and returns the exit status the
// report would have given it.
int write_json_report(report& run);

}  // namespace nepeek
