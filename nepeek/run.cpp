#include "nepeek/run.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string_view>

#include "cmdline/console.h"
#include "cmdline/letter_case.h"
#include "io/file_kinds.h"
#include "io/visible_text.h"
#include "neformat/signatures.h"
#include "nepeek/command_line.h"
#include "nepeek/dump_image.h"
#include "nepeek/exe_type.h"
#include "nepeek/extract.h"
#include "nepeek/json_report.h"

namespace nepeek {

namespace {

// Whether an argument of the command line itself is -json, so that even a
// message about an earlier argument stays off standard output.
bool asks_for_json(std::span<const std::string> args) {
    constexpr std::string_view JSON_SWITCH = "-json";
    return std::any_of(args.begin() + (args.empty() ? 0 : 1), args.end(), [&](const std::string& arg) {
        return std::equal(arg.begin(), arg.end(), JSON_SWITCH.begin(), JSON_SWITCH.end(),
                          [](char a, char b) { return cmdline::to_lower_letter(a) == b; });
    });
}

int run_report(report& run, std::span<const std::string> args, io::output_files& outputs) {
    if (process_arguments(run, args) != 0) return 1;
    if (run.settings.json) return write_json_report(run);
    if (!run.settings.extract_directory.empty()) return extract_resources(run, outputs);
    if (run.settings.show_banner) {
        write_banner(run);
        run.out.str("\n\n");
    }
    run.exe_open();
    if (detect_exe_type(run) == ne::NE_SIGNATURE) {
        dump_image(run);
    } else {
        cmdline::msg_fatal(run.session, "Not a Windows .EXE file -- \"%s\".",
                          {io::visible(run.exe_name()).c_str()});
    }
    run.exe_close();
    return 0;
}

// `kinds`, when given, tells which names are regular files in place of
// opening them through `files`.
int run_with(std::span<const std::string> args, const console& con, io::file_system& files,
             io::file_kinds* kinds, io::output_files& outputs, cmdline::environment_lookup environment,
             std::size_t memory_limit) {
    routed_console routing(con);
    if (asks_for_json(args)) routing.send_messages_to_standard_error();
    report run(routing.messages(), files);
    run.routing = &routing;
    if (kinds != nullptr) run.session.kinds = kinds;
    run.session.environment = std::move(environment);
    run.session.memory_limit = memory_limit;
    int status;
    try {
        try {
            status = run_report(run, args, outputs);
        } catch (const std::bad_alloc&) {
            // Any allocation, not only a table's block, that finds no memory
            // ends the run the same way.
            cmdline::mem_exhausted(run.session);
        }
    } catch (const cmdline::run_end& end) {
        status = end.status;
    }
    run.out.flush();
    return status;
}

}  // namespace

int run_nepeek(std::span<const std::string> args, const console& con, io::file_system& files,
               io::output_files& outputs, cmdline::environment_lookup environment, std::size_t memory_limit) {
    return run_with(args, con, files, nullptr, outputs, std::move(environment), memory_limit);
}

int run_nepeek(std::span<const std::string> args, const console& con, io::file_system& files,
               cmdline::environment_lookup environment, std::size_t memory_limit) {
    io::memory_output_files dropped;
    return run_with(args, con, files, nullptr, dropped, std::move(environment), memory_limit);
}

int run_nepeek(std::span<const std::string> args, const console& con) {
    // The host's kinds ask without opening: opening a FIFO would wait.
    return run_with(args, con, io::disk_files(), &io::disk_file_kinds(), io::disk_output_files(),
                    cmdline::system_environment,
                    std::numeric_limits<std::size_t>::max());
}

}  // namespace nepeek
