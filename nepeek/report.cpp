#include "nepeek/report.h"

#include <cerrno>
#include <limits>
#include <span>

#include "common/console.h"
#include "common/error_text.h"

namespace nepeek {

report::report(const console& con, io::file_system& files)
    : session(con.out, con.in), out(con.out), files_(files) {
    session.err = &con.err;
    session.files = &files;
    session.pending_output = &out;
}

void report::exe_open() {
    errno = 0;
    image.file = files_.open_read(exe_name());
    if (!image.file) fatal_file("Cannot open .EXE file", common::error_text());
    exe_.emplace(*image.file, settings.trust_lfanew ? ne::new_header_rule::trust_lfanew
                                                    : ne::new_header_rule::dos_image_size);
    position_ = 0;
}

void report::exe_close() {
    // The views of the image's tables go with it.
    image.resident_names = {};
    image.nonresident_names = {};
    exe_.reset();
    image.file.reset();
}

void report::end_unless_read(ne::table_state state, int error) {
    if (state == ne::table_state::read_failed) {
        errno = error;
        fatal_file("Error reading .EXE file", common::error_text());
    }
    if (state == ne::table_state::cut_short) fatal_file("Unexpected EOF", nullptr);
}

void report::exe_seek(std::uint64_t offset) { position_ = offset; }

namespace {

// Reads at the stream's position; positions past 4 GiB hold nothing.
ne::read_outcome read_here(ne::image& exe, std::uint64_t& position, void* buffer, std::size_t count) {
    if (position > std::numeric_limits<std::uint32_t>::max()) return {};
    const ne::read_outcome outcome =
        exe.reader().read(position, std::span(static_cast<std::uint8_t*>(buffer), count));
    position += outcome.got;
    return outcome;
}

}  // namespace

void report::exe_read(void* buffer, std::size_t count) {
    if (count == 0) return;
    const ne::read_outcome outcome = read_here(exe(), position_, buffer, count);
    // errno is still as the failed read left it.
    if (outcome.failed()) fatal_file("Error reading .EXE file", common::error_text());
    if (outcome.got < count) fatal_file("Unexpected EOF", nullptr);
}

bool report::exe_try_read(void* buffer, std::size_t count) {
    if (count == 0) return true;
    return read_here(exe(), position_, buffer, count).got == count;
}

ne::byte_view report::read_table(std::uint16_t size) {
    auto* block = static_cast<std::uint8_t*>(common::mem_alloc(session, size));
    exe_read(block, size);
    return ne::byte_view(block, size);
}

void report::fatal_file(const char* message, const char* detail) {
    common::msg_fatal_file(session, message, detail, exe_name());
}

}  // namespace nepeek
