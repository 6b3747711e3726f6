/*
 * Writes one file's JSON object to the output stream, then its warnings and failure to the error
 * stream. A file that cannot be opened does not return early: its message travels in opened_file
 * to the object writer along with a null file, so the failure takes the same path as any other
 * result.
 */
#include "nelist/json_listing.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "io/standard_input.h"
#include "io/visible_text.h"
#include "nejson/file_object.h"
#include "nelist/command_line.h"

namespace nelist {

namespace {

// The file the argument names, or null with the listing's message for why
// it cannot be had.
struct opened_file {
    std::optional<std::string> name;  // as shown; empty when too long
    std::unique_ptr<io::input_file> file;
    // Filled whenever file is null, and empty otherwise.
    std::string error;
};

opened_file open_argument(const std::string& argument, io::file_system& files, io::file_kinds& kinds) {
    opened_file opened;
    // Cleared so that an open which fails without setting errno does not report an older,
    // unrelated error.
    errno = 0;
    if (argument == io::STANDARD_INPUT_ARGUMENT) {
        opened.name = std::string(io::STANDARD_INPUT_NAME);
        opened.file = files.open_standard_input();
        if (!opened.file) {
            // EFBIG marks input that is too large and gets its own wording; other codes use the
            // system's text.
            opened.error = errno == EFBIG ? std::string(io::STANDARD_INPUT_TOO_LARGE) : std::strerror(errno);
        }
        return opened;
    }
    opened.name = make_file_name(argument, kinds);
    if (!opened.name) {
        opened.error = "file name too long";
        return opened;
    }
    opened.file = files.open_read(*opened.name);
    if (!opened.file) opened.error = std::strerror(errno);
    return opened;
}

nejson::object_options object_options_for(const listing_options& options) {
    nejson::object_options object;
    object.writer = nejson::tool::nelist;
    // assume_ne wins when both flags are set. listing::open_file makes the same choice, so the two
    // must change together for both outputs to find the same header.
    object.rule = options.assume_ne    ? ne::new_header_rule::at_offset_zero
                  : options.use_lfanew ? ne::new_header_rule::trust_lfanew
                                       : ne::new_header_rule::relocation_mark;
    object.relocations = !options.no_reloc;
    object.codeview_blanks = options.cv_blanks;
    return object;
}

// What the listing writes to standard error for a note or warning.
void write_warning(const console& con, const nejson::warning& warning) {
    con.err << "nelist: " << io::visible(warning.message) << '\n';
}

}  // namespace

int list_json_file(const std::string& argument, const listing_options& options, bool several_files,
                   const console& con, io::file_system& files, io::file_kinds& kinds) {
    opened_file opened = open_argument(argument, files, kinds);
    // Falls back to the argument as typed when no name could be made. It may refer into opened,
    // which must therefore stay alive and unchanged until the end.
    const std::string& name = opened.name ? *opened.name : argument;
    const std::string prefix = several_files ? io::visible(name) + ": " : std::string();
    nejson::object_result result;
    try {
        result = nejson::write_file_object(con.out, name, opened.file.get(), opened.error,
                                           object_options_for(options));
    } catch (const std::bad_alloc&) {
        // Any allocation that finds no memory ends the file, as in a listing.
        result = {};
        result.status = 1;
        result.error = "insufficient memory";
    }
    // Flushed before anything goes to the error stream, so the object comes first when both
    // streams share a terminal.
    con.out.flush();
    for (const nejson::warning& warning : result.warnings) write_warning(con, warning);
    // Only the failure line carries the prefix, as in "nelist fail: A.EXE: file name too long";
    // warnings go out without it.
    if (result.error) con.err << "nelist fail: " << prefix << io::visible(*result.error) << '\n';
    con.err.flush();
    return result.status;
}

}  // namespace nelist
