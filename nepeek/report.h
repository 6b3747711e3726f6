// The state of one nepeek run and the routines every section shares: the
// settings taken from the command line, the open executable with the tables
// loaded from it, the two name trees, and the buffered report text. One
// `report` object is made per run; a failure that ends the run throws
// common::run_end, which only the run function catches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "common/comtree.h"
#include "common/session.h"
#include "io/input_file.h"
#include "io/text_output.h"
#include "neformat/byte_view.h"
#include "neformat/config_reader.h"
#include "neformat/records.h"

namespace nepeek {

struct console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

// `exe_name` holds 256 bytes with its terminator.
inline constexpr std::size_t EXE_NAME_SIZE = 256;

// What the command line asked for.
struct report_settings {
    std::array<char, EXE_NAME_SIZE> exe_name{};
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
};

// The open executable and what has been loaded from it. Every table is a
// block of the run (mem_alloc), kept to the end of the run.
struct exe_image {
    std::unique_ptr<io::input_file> file;
    std::uint64_t position = 0;  // where the next read starts

    std::uint32_t image_base = 0;  // where detection found the new header; 0 for none
    std::uint32_t ne_offset = 0;   // the NE header being dumped
    ne::ne_header header;

    ne::byte_view module_table;       // ne_cmod words: offsets into import_names
    ne::byte_view import_names;       // its size is import_names_size
    ne::byte_view resident_names;     // up to and including the zero byte
    ne::byte_view nonresident_names;  // empty when ne_cbnrestab is 0
    ne::byte_view segment_table;      // ne_cseg segment_entry records

    // The bound-DLL directory of an extender-bound program; empty when the
    // file has none.
    std::vector<ne::dll_directory_entry> dll_directory;
    bool has_dll_directory = false;

    std::uint16_t import_names_size() const {
        return static_cast<std::uint16_t>(import_names.size());
    }
    // The name offset of module reference `index` (from 1); the table holds
    // ne_cmod words, so callers check the index first.
    std::uint16_t module_name_offset(std::uint16_t index) const {
        return module_table.u16((index - 1u) * 2u).value_or(0);
    }
    // Segment `number` (from 1, at most ne_cseg).
    ne::segment_entry segment(std::uint16_t number) const {
        auto bytes = segment_table.slice((number - 1u) * 8u, 8);
        return bytes ? ne::decode_segment_entry(*bytes).value_or(ne::segment_entry{})
                     : ne::segment_entry{};
    }
};

class report {
public:
    report(const console& con, io::file_system& files);
    report(const report&) = delete;
    report& operator=(const report&) = delete;

    common::session session;  // console, environment, parser, memory
    report_settings settings;
    exe_image image;

    // Names given with -IMPORT (and, with -impmake, the DLL's own exports).
    common::sym_node* import_name_tree = nullptr;
    // The display texts of the imported references section.
    common::sym_node* referenced_name_tree = nullptr;

    // The extender configuration-block reader's memory of the file.
    ne::config_reader_state config_reader;

    // The report's section text, on standard output; flushed before every
    // console message, before standard error is written and at the end.
    io::text_output out;

    const char* exe_name() const { return settings.exe_name.data(); }

    // The executable, read as a stream. exe_open ends the run with "Cannot
    // open .EXE file" when it cannot be opened.
    void exe_open();
    void exe_close();
    // Positions are absolute; one beyond what the file holds makes the next
    // read a short one.
    void exe_seek(std::uint64_t offset);
    // Exactly `count` bytes, or the run ends: "Error reading .EXE file" when
    // the read fails, "Unexpected EOF" when the file ends first.
    void exe_read(void* buffer, std::size_t count);
    // True when exactly `count` bytes were read; no message either way.
    bool exe_try_read(void* buffer, std::size_t count);

    // `size` bytes read with exe_read into a block held to the end of the
    // run; "Out of memory." ends the run when there is no room for it.
    ne::byte_view read_table(std::uint16_t size);

    // "Fatal error: <message> "<exe_name>"." (with " -- <detail>" when the
    // detail is not null), then the run ends with status 1.
    [[noreturn]] void fatal_file(const char* message, const char* detail);

private:
    io::file_system& files_;
};

}  // namespace nepeek
