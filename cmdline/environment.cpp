/*
 * Parses an environment variable's value as a nested source and, when that fails, adds an Info
 * line telling where. The nesting level is counted before the depth check and released on every
 * way out, so with MAX_NESTING at 4 a fifth level is refused before its variable is looked up.
 */
#include "cmdline/environment.h"

#include <cstdlib>

#include "cmdline/command_file.h"
#include "cmdline/console.h"
#include "cmdline/file_names.h"
#include "cmdline/nesting.h"
#include "io/visible_text.h"

namespace cmdline {

std::optional<std::string> system_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

int process_environment(session& run, std::span<const switch_entry> table, char* name,
                        const char* extension) {
    const nesting_level level(run);
    if (run.nesting_depth > MAX_NESTING) {
        cmd_error(run, "Environment variables nested too deeply", name);
        return 1;
    }

    upper_case(name);
    // This copy has to stay alive through the parse, and the Info line shows it afterwards.
    const std::optional<std::string> value =
        run.environment ? run.environment(name) : std::nullopt;
    if (!value || value->empty()) return 0;

    if (parse_string_source(run, table, value->c_str(), extension) == 0) return 0;

    // The switch, the name and the value in their visible form: a value may
    // hold any byte.
    con_write(run, "Info: Error in");
    if (run.current_switch != nullptr) {
        con_write(run, " switch \"");
        con_write(run, io::visible(run.current_switch));
        con_write(run, "\" of");
    }
    con_write(run, " environment variable \"");
    con_write(run, io::visible(name));
    con_write(run, "\" (");
    con_write(run, io::visible(*value));
    con_write(run, ").\n");
    // Marks the failure as located, after the Info line has been written.
    run.error_line = -1;
    return 1;
}

}  // namespace cmdline
