#include "nelist/run.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "io/standard_input.h"
#include "io/visible_text.h"
#include "nelist/command_line.h"
#include "nelist/dump_file.h"
#include "nelist/help_text.h"
#include "nelist/json_listing.h"
#include "nelist/listing.h"

namespace nelist {

namespace {

constexpr std::string_view BANNER =
    "Windows Segmented-Executable (NE) Dumper version 1.35\n"
    "\n";

constexpr std::string_view USAGE =
    "NELIST displays information about Windows and OS/2 1.x executables\n"
    "(EXEs, DLLs, DRVs, etc.).  It shows the entry table (exports),\n"
    "relocation table (imports), segment table, NE header, module-\n"
    "reference table, plus CodeView (R) information, if present.\n"
    "\n"
    "To display information about a Windows or OS/2 NE executable:\n"
    "         NELIST exe_file\n"
    "example: nelist \\windows\\system\\krnl386.exe\n"
    "\n"
    "To generate a .DAT file listing of exports from an executable:\n"
    "         NELIST -EXPORTS exe_file\n"
    "example: for %f in (\\windows\\system\\*.*) do nelist -exports %f >> winfunc.dat\n"
    "\n"
    "To display only the executable-file type (MZ NE LE W3 LX PE): -MAGIC\n"
    "To display only the description string: -DESC\n"
    "To suppress the display of relocation information (imports): -NORELOC\n"
    "To show blank and/or mangled CodeView symbols, normally suppressed: -CVBLANKS\n";

void print_banner(const console& con) {
    con.err << BANNER;
    con.err.flush();
}

int print_usage(const console& con) {
    print_banner(con);
    con.out << USAGE;
    con.out.flush();
    return 1;
}

// -JSON keeps standard output for objects: the usage alone goes to
// standard error.
int print_usage_to_standard_error(const console& con) {
    con.err << USAGE;
    con.err.flush();
    return 1;
}

// What the listing of standard input opens, whatever the name: the file
// taken from the run's standard input before the listing begins.
class standard_input_files : public io::file_system {
public:
    std::unique_ptr<io::input_file> open_read(const std::string&) override { return std::move(file); }

    std::unique_ptr<io::input_file> file;
};

// Standard input as `run`'s file; ends its listing when it cannot be had.
std::unique_ptr<io::input_file> take_standard_input(listing& run, io::file_system& files) {
    errno = 0;
    std::unique_ptr<io::input_file> input = files.open_standard_input();
    if (input) return input;
    if (errno != EFBIG) run.fail_system();
    run.warn("nelist fail: " + run.line_prefix + std::string(io::STANDARD_INPUT_TOO_LARGE) + "\n");
    run.end_run(1);
}

int print_text(const console& con, std::string_view text) {
    con.out << text;
    con.out.flush();
    return 0;
}

// Lists one file with a listing of its own, so that nothing of another
// file's tables is left over. Returns the file's exit status.
int list_file(const std::string& argument, const listing_options& options, bool several_files,
              const console& con, io::file_system& files, io::file_kinds& kinds) {
    const bool from_standard_input = argument == io::STANDARD_INPUT_ARGUMENT;
    standard_input_files standard_input;
    listing run(con, from_standard_input ? standard_input : files);
    run.options = options;
    const std::optional<std::string> name =
        from_standard_input ? std::string(io::STANDARD_INPUT_NAME) : make_file_name(argument, kinds);
    if (several_files) run.line_prefix = io::visible(name.value_or(argument)) + ": ";
    int status;
    try {
        try {
            if (!name) run.fail(1, "file name too long");
            run.file_name = *name;
            if (from_standard_input) standard_input.file = take_standard_input(run, files);
            status = dump_file(run);
            // A status returned, not thrown, of 1 is -EXPORTS passing over
            // a program: among several files, nothing failed.
            if (several_files && options.export_mode && status == 1) status = 0;
        } catch (const std::bad_alloc&) {
            // Any allocation, not only a table's block, that finds no memory
            // ends the file the same way.
            run.fail(1, "insufficient memory");
        }
    } catch (const run_end& end) {
        status = end.status;
    }
    run.out.flush();
    return status;
}

}  // namespace

int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files,
               io::file_kinds& kinds) {
    listing_options options;
    const command_line line = parse_command_line(args, options, kinds);
    switch (line.outcome) {
    case command_line::usage: return asks_for_json(args) ? print_usage_to_standard_error(con) : print_usage(con);
    case command_line::help: return print_text(con, help_text());
    case command_line::version: return print_text(con, version_text());
    case command_line::list_files: break;
    }
    if (std::count(line.file_arguments.begin(), line.file_arguments.end(), io::STANDARD_INPUT_ARGUMENT) > 1) {
        con.err << "nelist fail: standard input (-) can be read only once in a run\n";
        return 1;
    }
    if (!options.no_banner && !line.json) print_banner(con);
    const bool several_files = line.file_arguments.size() > 1;
    int status = 0;
    for (const std::string& argument : line.file_arguments) {
        const int file_status = line.json ? list_json_file(argument, options, several_files, con, files, kinds)
                                          : list_file(argument, options, several_files, con, files, kinds);
        status = std::max(status, file_status);
    }
    return status;
}

int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files) {
    io::opened_file_kinds kinds(files);
    return run_nelist(args, con, files, kinds);
}

int run_nelist(std::span<const std::string> args, const console& con) {
    return run_nelist(args, con, io::disk_files(), io::disk_file_kinds());
}

}  // namespace nelist
