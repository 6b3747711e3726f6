/*
 * Opens and closes the run's executable, and ends the run when it cannot be opened or read.
 * exe_open makes the input file and then the image over it; exe_close lets them go in reverse.
 * Failures go through fatal_file, which adds the executable's name to the message.
 */
#include "nepeek/report.h"

#include <cerrno>
#include <limits>
#include <span>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "io/standard_input.h"

namespace nepeek {

report::report(const console& con, io::file_system& files)
    : session(con.out, con.in), out(con.out), files_(files), opened_kinds_(files) {
    session.err = &con.err;
    session.files = &files;
    session.kinds = &opened_kinds_;
    session.pending_output = &out;
}

void report::exe_open() {
    // Cleared so that the EFBIG test below cannot see a value left by an earlier call.
    errno = 0;
    image.file = settings.standard_input ? files_.open_standard_input() : files_.open_read(exe_name());
    if (!image.file) {
        // The literal's view ends at its terminator.
        const bool too_large = settings.standard_input && errno == EFBIG;
        fatal_file("Cannot open .EXE file",
                   too_large ? io::STANDARD_INPUT_TOO_LARGE.data() : cmdline::error_text());
    }
    exe_.emplace(*image.file, settings.trust_lfanew ? ne::new_header_rule::trust_lfanew
                                                    : ne::new_header_rule::dos_image_size);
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
        // errno may have changed since the read, so the error kept from it is put back before the
        // text is made.
        errno = error;
        fatal_file("Error reading .EXE file", cmdline::error_text());
    }
    if (state == ne::table_state::cut_short) fatal_file("Unexpected EOF", nullptr);
}

void report::fatal_file(const char* message, const char* detail) {
    cmdline::msg_fatal_file(session, message, detail, exe_name());
}

}  // namespace nepeek
