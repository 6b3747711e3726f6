#include "nepeek/report.h"

#include <cerrno>
#include <limits>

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
    image.position = 0;
}

void report::exe_close() { image.file.reset(); }

void report::exe_seek(std::uint64_t offset) { image.position = offset; }

namespace {

// Reads at the stream's position; positions past 4 GiB hold nothing.
std::ptrdiff_t read_here(exe_image& image, void* buffer, std::size_t count) {
    if (image.position > std::numeric_limits<std::uint32_t>::max()) return 0;
    errno = 0;
    std::ptrdiff_t got =
        image.file->read_at(image.position, static_cast<std::uint8_t*>(buffer), count);
    if (got > 0) image.position += static_cast<std::uint64_t>(got);
    return got;
}

}  // namespace

void report::exe_read(void* buffer, std::size_t count) {
    if (count == 0) return;
    std::ptrdiff_t got = read_here(image, buffer, count);
    if (got < 0) fatal_file("Error reading .EXE file", common::error_text());
    if (static_cast<std::size_t>(got) < count) fatal_file("Unexpected EOF", nullptr);
}

bool report::exe_try_read(void* buffer, std::size_t count) {
    if (count == 0) return true;
    return read_here(image, buffer, count) == static_cast<std::ptrdiff_t>(count);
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
