/*
 * Opens and closes the file behind one listing and turns failures into a thrown run_end that
 * carries the exit status. Buffered output is flushed before each throw, so lines already listed
 * are kept. open_file must have succeeded before the image or the file length is used.
 */
#include "nelist/listing.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace nelist {

listing::listing(const console& con, io::file_system& files)
    : out(con.out), con_(con), files_(files) {}

void listing::open_file() {
    errno = 0;
    file_ = files_.open_read(file_name);
    if (!file_) fail_system();
    const ne::new_header_rule rule = options.assume_ne  ? ne::new_header_rule::at_offset_zero
                                     : options.use_lfanew ? ne::new_header_rule::trust_lfanew
                                                          : ne::new_header_rule::relocation_mark;
    image_.emplace(*file_, rule);
}

void listing::close_file() {
    // The image was built on *file_, so it is destroyed before the file.
    image_.reset();
    file_.reset();
}

std::uint64_t listing::file_length() {
    const std::optional<std::uint64_t> length = image_->file_size();
    if (!length) fail_system();
    return *length;
}

const ne::table_bytes& listing::checked(const ne::table_bytes& table) {
    if (table.state == ne::table_state::read_failed) {
        // Other calls may have changed errno since the table was read, so its saved error is put
        // back for fail_system to print.
        errno = table.error;
        fail_system();
    }
    return table;
}

void listing::fail(int status, std::string_view message) {
    if (!options.export_mode && !options.desc_only) {
        out.str("nelist fail: ").str(line_prefix).str(message).ch('\n');
    }
    end_run(status);
}

void listing::fail_system() {
    // Taken before the flush, which may itself change errno.
    const char* text = std::strerror(errno);
    out.flush();
    con_.err << "nelist fail: " << line_prefix << text << '\n';
    con_.err.flush();
    throw run_end{1};
}

void listing::end_run(int status) {
    out.flush();
    throw run_end{status};
}

void listing::warn(std::string_view text) {
    out.flush();
    con_.err << text;
    con_.err.flush();
}

}  // namespace nelist
