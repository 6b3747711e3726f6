// Environment variables as sources: %NAME in any source parses the value of
// the variable NAME as a text of space-separated switches and arguments.
#pragma once

#include <span>

#include "cmdline/comcmdl.h"
#include "cmdline/session.h"

namespace cmdline {

// Upper-cases `name` in place (the token after its '%'; no closing '%' is
// expected) and parses the variable's value. A variable that is not set or
// is empty adds nothing. Returns 0 on success, 1 after reporting the
// failure; a failure inside the value is located by an Info line naming the
// variable and its value.
int process_environment(session& run, std::span<const switch_entry> table, char* name,
                        const char* extension);

}  // namespace cmdline
