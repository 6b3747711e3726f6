// The state of one nepeek run and the routines every section shares: the
// settings taken from the command line, the open executable as an image that
// reads its tables, the tree of import names, and the buffered report text.
// One `report` object is made per run; a failure that ends the run throws
// cmdline::run_end, which only the run function catches.
#pragma once

#include <limits.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cmdline/comtree.h"
#include "cmdline/session.h"
#include "io/file_kinds.h"
#include "io/input_file.h"
#include "io/text_output.h"
#include "neformat/byte_view.h"
#include "neformat/config_reader.h"
#include "neformat/image.h"
#include "neformat/records.h"
#include "neformat/table.h"

namespace nepeek {

struct console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

// The console of a run whose messages and report text may be sent to
// standard error, as -json sends them, while standard output is kept for
// the one JSON object.
class routed_console {
public:
    explicit routed_console(const console& con)
        : messages_(con.out.rdbuf()), con_(con), routed_{messages_, con.err, con.in} {}

    // What the run writes its messages and report through.
    const console& messages() const { return routed_; }
    // Standard output itself.
    std::ostream& standard_output() const { return con_.out; }
    // From now on, messages go to standard error.
    void send_messages_to_standard_error() { messages_.rdbuf(con_.err.rdbuf()); }

private:
    std::ostream messages_;
    const console& con_;
    console routed_;
};

// `exe_name` holds any path the host takes, with its terminator.
inline constexpr std::size_t EXE_NAME_SIZE = PATH_MAX;

// What the command line asked for.
struct report_settings {
    std::array<char, EXE_NAME_SIZE> exe_name{};
    // The file argument "-": the executable is standard input, shown as
    // io::STANDARD_INPUT_NAME, which exe_name then holds.
    bool standard_input = false;
    bool show_banner = true;
    bool show_header_info = true;
    bool show_dlls_called = true;
    bool show_exports = true;
    bool show_imports = true;
    bool make_import_file = false;
    // -lfanew: the new header is at e_lfanew whatever e_lfarlc holds.
    bool trust_lfanew = false;
    // -resources: the resources and version information after the exports.
    bool show_resources = false;
    // -json: one JSON object on standard output in place of the report;
    // every message then goes to standard error.
    bool json = false;
    // -extract DIR: the resources written as files into DIR in place of the
    // report; empty without the switch.
    std::string extract_directory;
};

// What the run keeps beside the image: where detection found the new
// header, the name tables the exports and -impmake walk, and the bound-DLL
// directory.
struct exe_image {
    // The open executable, which the run's ne::image reads.
    std::unique_ptr<io::input_file> file;

    std::uint32_t image_base = 0;  // where detection found the new header; 0 for none

    // Views of the image's resident and non-resident name tables, set once
    // each has been read whole; a test may give tables of its own.
    ne::byte_view resident_names;     // up to and including the zero byte
    ne::byte_view nonresident_names;  // empty when ne_cbnrestab is 0

    // The NE header being dumped, as the bound-program lines still read it.
    ne::ne_header header;

    // The bound-DLL directory of an extender-bound program; empty when the
    // file has none.
    std::vector<ne::dll_directory_entry> dll_directory;
    bool has_dll_directory = false;
};

class report {
public:
    // Whether a name is a regular file (so that it gets no ".exe") is asked
    // of `files` by opening it, unless the run gives file kinds of its own.
    report(const console& con, io::file_system& files);
    report(const report&) = delete;
    report& operator=(const report&) = delete;

    cmdline::session session;  // console, environment, parser, memory
    report_settings settings;
    exe_image image;

    // Where the run's messages go, when the run function routes them: -json
    // sends them to standard error. Null in a report made without it.
    routed_console* routing = nullptr;

    // Names given with -IMPORT (and, with -impmake, the DLL's own exports).
    cmdline::sym_node* import_name_tree = nullptr;

    // The extender configuration-block reader's memory of the file.
    ne::config_reader_state config_reader;

    // The report's section text, on standard output; flushed before every
    // console message, before standard error is written and at the end.
    io::text_output out;

    const char* exe_name() const { return settings.exe_name.data(); }

    // Opens the executable (or standard input) and the image over it, which
    // finds the new header after the DOS image, or at e_lfanew with -lfanew.
    // Ends the run with "Cannot open .EXE file" when it cannot be opened.
    void exe_open();
    void exe_close();
    // The open executable's image; only between exe_open and exe_close.
    ne::image& exe() { return *exe_; }

    // The imported names as far as the next table, and the resident names
    // up to a size of 64 KB: the extents the report reads them with.
    const ne::table_bytes& imported_names() {
        return exe().imported_names(ne::imported_names_extent::to_next_table);
    }
    const ne::table_bytes& resident_names() { return exe().resident_names(ne::resident_names_extent::table_size); }

    // Ends the run as a read of the executable that did not get all its bytes
    // does: "Error reading .EXE file" with the system's text for `error`
    // when the read failed, "Unexpected EOF" when the file ended first.
    // Returns for the other states.
    void end_unless_read(ne::table_state state, int error);

    // "Fatal error: <message> "<exe_name>"." (with " -- <detail>" when the
    // detail is not null), then the run ends with status 1.
    [[noreturn]] void fatal_file(const char* message, const char* detail);

private:
    io::file_system& files_;
    io::opened_file_kinds opened_kinds_;
    // Made after the file and gone before it.
    std::optional<ne::image> exe_;
};

}  // namespace nepeek
