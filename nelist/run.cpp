#include "nelist/run.h"

#include <new>

#include "nelist/command_line.h"
#include "nelist/dump_file.h"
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

void print_banner(listing& run) { run.warn(BANNER); }

[[noreturn]] void print_usage(listing& run) {
    print_banner(run);
    run.out.str(USAGE);
    run.end_run(1);
}

int run_listing(std::span<const std::string> args, listing& run, io::file_kinds& kinds) {
    command_line line = parse_command_line(args, run.options, kinds);
    switch (line.outcome) {
    case command_line::usage: print_usage(run);
    case command_line::nothing: return 0;
    case command_line::list_file: break;
    }
    if (!run.options.no_banner) print_banner(run);
    auto name = make_file_name(line.file_argument);
    if (!name) run.fail(1, "file name too long");
    run.file_name = *name;
    return dump_file(run);
}

}  // namespace

int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files,
               io::file_kinds& kinds) {
    listing run(con, files);
    int status;
    try {
        try {
            status = run_listing(args, run, kinds);
        } catch (const std::bad_alloc&) {
            // Any allocation, not only a table's block, that finds no memory
            // ends the run the same way.
            run.fail(1, "insufficient memory");
        }
    } catch (const run_end& end) {
        status = end.status;
    }
    run.out.flush();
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
