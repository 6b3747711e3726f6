#include "nepeek/command_line.h"

#include <array>

#include "cmdline/comcmdl.h"
#include "cmdline/command_file.h"
#include "cmdline/console.h"
#include "io/standard_input.h"
#include "nepeek/help_text.h"
#include "nepeek/import_switch.h"

namespace nepeek {

namespace {

void set_default_sections(report_settings& settings) {
    settings.show_header_info = true;
    settings.show_dlls_called = true;
    settings.show_exports = true;
    settings.show_imports = true;
    settings.make_import_file = false;
}

void clear_sections(report_settings& settings) {
    settings.show_header_info = false;
    settings.show_dlls_called = false;
    settings.show_exports = false;
    settings.show_imports = false;
}

// -impmake: the import names file instead of the report. The banner is
// written after the whole command line is read, so where the switch stands
// does not matter.
int impmake_handler(report_settings& settings) {
    clear_sections(settings);
    settings.make_import_file = true;
    settings.show_banner = false;
    return 0;
}

// -lfanew: the new header is where e_lfanew says, whatever e_lfarlc holds.
int lfanew_handler(report_settings& settings) {
    settings.trust_lfanew = true;
    return 0;
}

// --help and --version: the text on standard output, and the run ends with
// status 0 wherever the switch stands, before anything else is done.
int answer_handler(report& run, std::string_view text) {
    cmdline::con_write(run.session, text);
    cmdline::end_run(run.session, 0);
}

// -resources: the report also lists the resources. The import names file
// of -impmake stays as it is.
int resources_handler(report_settings& settings) {
    settings.show_resources = true;
    return 0;
}

// -json: the JSON object instead of the report, whatever else is asked;
// from here on every message goes to standard error.
int json_handler(report& run) {
    run.settings.json = true;
    run.settings.show_banner = false;
    if (run.routing != nullptr) run.routing->send_messages_to_standard_error();
    return 0;
}

// -extract DIR: the resources written into DIR instead of the report; a
// later -extract replaces an earlier one. An empty DIR would read as no
// -extract at all, so it is refused.
int extract_handler(cmdline::session& session, report_settings& settings, const char* directory) {
    if (*directory == '\0') {
        cmdline::cmd_error(session, "No directory was given to extract into", nullptr);
        return 1;
    }
    settings.extract_directory = directory;
    settings.show_banner = false;
    return 0;
}

// -extract writes files and nothing else, so it takes no other output mode.
bool extract_conflicts(const report_settings& settings) {
    return !settings.extract_directory.empty() &&
           (settings.make_import_file || settings.show_resources || settings.json);
}

// The executable's name, completed as a file name; "-" is standard input.
// A later file argument (from a command file) replaces an earlier one.
cmdline::value_handler file_argument_handler(report_settings& settings) {
    return [&settings, file_name = cmdline::file_name_handler(settings.exe_name, ".exe")](
               cmdline::session& run, const char* value) {
        settings.standard_input = value == io::STANDARD_INPUT_ARGUMENT;
        if (!settings.standard_input) return file_name(run, value);
        io::STANDARD_INPUT_NAME.copy(settings.exe_name.data(), settings.exe_name.size() - 1);
        settings.exe_name[io::STANDARD_INPUT_NAME.size()] = '\0';
        return 0;
    };
}

constexpr const char* USAGE_LINES[] = {
    "",
    "      NEPEEK filename               Windows .EXE or .DLL file name",
    "             -impmake               Make an import names file (.IMP)",
    "             @filename              Use an import names file (.IMP)",
    nullptr,
};

}  // namespace

void write_banner(report& run) {
    cmdline::con_write(run.session, "NEPEEK: ");
    cmdline::con_write(run.session, "4.0");
    cmdline::con_write(run.session, "\n");
}

void write_usage(report& run) {
    write_banner(run);
    cmdline::page_list(run.session, USAGE_LINES);
}

int process_arguments(report& run, std::span<const std::string> args) {
    if (args.size() <= 1) {
        write_usage(run);
        return 1;
    }
    report_settings& settings = run.settings;
    settings.exe_name[0] = '\0';
    run.session.sym_ignore_case = true;
    settings.show_banner = true;
    set_default_sections(settings);

    const std::array<cmdline::switch_entry, 9> table{{
        cmdline::positional_slot{1, file_argument_handler(settings)},
        cmdline::no_value_switch{"impmake", [&settings](cmdline::session&) { return impmake_handler(settings); }},
        import_switch(run.import_name_tree),
        cmdline::no_value_switch{"lfanew", [&settings](cmdline::session&) { return lfanew_handler(settings); }},
        cmdline::no_value_switch{"resources", [&settings](cmdline::session&) { return resources_handler(settings); }},
        cmdline::no_value_switch{"json", [&run](cmdline::session&) { return json_handler(run); }},
        cmdline::one_value_switch{"extract",
                                  [&settings](cmdline::session& session, const char* directory) {
                                      return extract_handler(session, settings, directory);
                                  }},
        cmdline::no_value_switch{"-help", [&run](cmdline::session&) { return answer_handler(run, help_text()); }},
        cmdline::no_value_switch{"-version",
                                 [&run](cmdline::session&) { return answer_handler(run, version_text()); }},
    }};
    if (cmdline::parse_command_line(run.session, table, cmdline::CMD_FILE_EXT, args) != 0) return 1;
    if (extract_conflicts(settings)) {
        write_usage(run);
        return 1;
    }

    if (settings.exe_name[0] == '\0') {
        cmdline::msg_fatal(run.session, "No .EXE was specified to be dumped.");
    }
    return 0;
}

}  // namespace nepeek
