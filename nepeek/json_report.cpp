#include "nepeek/json_report.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "io/standard_input.h"
#include "io/visible_text.h"
#include "nejson/file_object.h"
#include "nepeek/import_lookup.h"

namespace nepeek {

namespace {

// The file the report reads, or null with the report's message for why it
// cannot be had: what follows "Fatal error: ", the name as it stands.
std::unique_ptr<io::input_file> open_exe(report& run, std::string& error) {
    errno = 0;
    io::file_system& files = *run.session.files;
    std::unique_ptr<io::input_file> file =
        run.settings.standard_input ? files.open_standard_input() : files.open_read(run.exe_name());
    if (file) return file;
    const bool too_large = run.settings.standard_input && errno == EFBIG;
    const char* detail = too_large ? io::STANDARD_INPUT_TOO_LARGE.data() : cmdline::error_text();
    error = "Cannot open .EXE file";
    if (detail != nullptr) error.append(" -- ").append(detail);
    error.append(" \"").append(run.exe_name()).append("\".");
    return nullptr;
}

nejson::object_options object_options_for(report& run) {
    nejson::object_options options;
    options.writer = nejson::tool::nepeek;
    options.rule = run.settings.trust_lfanew ? ne::new_header_rule::trust_lfanew
                                             : ne::new_header_rule::dos_image_size;
    // The names the report gives imports: the -IMPORT switches, import
    // names files, command files and %NAME, then the built-in tables.
    options.known_name = [&run](std::string_view module, std::uint16_t ordinal) -> std::optional<std::string> {
        const char* name = lookup_import_name(run, module, ordinal);
        if (name == nullptr) return std::nullopt;
        return std::string(name);
    };
    return options;
}

}  // namespace

int write_json_report(report& run) {
    std::string open_error;
    std::unique_ptr<io::input_file> file = open_exe(run, open_error);
    std::ostream& out = run.routing != nullptr ? run.routing->standard_output() : run.session.out;
    const nejson::object_result result =
        nejson::write_file_object(out, run.exe_name(), file.get(), open_error, object_options_for(run));
    out.flush();
    // Standard output holds the object alone: a line for each warning, and
    // the fatal line in the report's words, go to standard error.
    std::ostream& err = *run.session.err;
    for (const nejson::warning& warning : result.warnings) {
        err << "Warning: " << io::visible(warning.message) << '\n';
    }
    if (result.error) err << cmdline::FATAL_PREFIX << io::visible(*result.error) << '\n';
    err.flush();
    return result.status;
}

}  // namespace nepeek
