// nepeek's command line: the switch table, the banner and the usage text.
#pragma once

#include <span>
#include <string>

#include "nepeek/report.h"

namespace nepeek {

// Fills the settings from the configuration string and the arguments (the
// command name first). Returns 0 to go on, 1 when the run must end with
// status 1 (the usage or the parser's message has been written).
int process_arguments(report& run, std::span<const std::string> args);

void write_banner(report& run);
void write_usage(report& run);

}  // namespace nepeek
