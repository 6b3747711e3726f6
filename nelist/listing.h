// The state of one file's listing and the routines every section shares:
// reading the file, allocating blocks, writing, and failing. One `listing`
// object is made per file; a failure that ends the file's listing throws
// `run_end`, which only the run function catches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/image.h"
#include "neformat/records.h"
#include "nelist/entries.h"
#include "io/input_file.h"
#include "nelist/run.h"
#include "nelist/segments.h"
#include "io/text_output.h"

namespace nelist {

struct run_end {
    int status;
};

using block = std::vector<std::uint8_t>;

// The mode flags set by the command line.
struct listing_options {
    bool full_listing = true;
    bool export_mode = false;
    bool no_reloc = false;
    bool no_banner = false;
    bool cv_blanks = false;
    bool magic_only = false;
    bool desc_only = false;
    bool assume_ne = false;
    bool verbose_flag = false;
    // -LFANEW: the new header lies at e_lfanew whatever e_lfarlc holds.
    bool use_lfanew = false;
    // -RESOURCES: the resource section in place of the listing sections.
    bool resources = false;
    // -DISASSEMBLE: the code segments as instructions after the listing.
    bool disassemble = false;
};

class listing {
public:
    listing(const console& con, io::file_system& files);

    listing_options options;
    std::string file_name;
    // "FILE: " (the name in its visible form) before each failure line and
    // each one-line answer when a run lists several files; empty otherwise.
    std::string line_prefix;
    std::uint32_t ne_offset = 0;
    ne::ne_header ne_hdr;
    std::int32_t align_unit = 1;
    // Whether the note that the file ends before a table's end was written.
    bool cut_noted = false;

    // Tables of the sections, kept to the end of the run.
    entry_state entries;
    segment_state segments;

    io::text_output out;  // standard output, buffered

    // Opens `file_name` as an image whose new header is found as the options
    // say; a failure ends the run through fail_system.
    void open_file();
    void close_file();
    // The open file's image: every table and block is read through it.
    ne::image& image() { return *image_; }
    // The length of the open file; a failure ends the run through fail_system.
    std::uint64_t file_length();
    // A table or block as the image read it; a failed read ends the run
    // through fail_system. The listing reads the zeros past the file's end.
    const ne::table_bytes& checked(const ne::table_bytes& table);

    // Ends the run with `status`, writing "nelist fail: " and the message to
    // standard output unless -EXPORTS or -DESCRIPTION is in force.
    [[noreturn]] void fail(int status, std::string_view message);
    // Ends the run with status 1 after writing the current system error.
    [[noreturn]] void fail_system();
    // Ends the run with `status`, keeping what was written.
    [[noreturn]] void end_run(int status);

    // Writes to standard error, after what was written to standard output.
    void warn(std::string_view text);

private:
    const console& con_;
    io::file_system& files_;
    std::unique_ptr<io::input_file> file_;
    std::optional<ne::image> image_;
};

}  // namespace nelist
