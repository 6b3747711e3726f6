// Runs the whole nelist program in-process on the fuzzer's bytes: the first
// byte picks the listing mode, the rest is the executable file. Besides the
// sanitizers' checks, every run must end with one of nelist's exit statuses
// and write only whole lines of text, whose only control characters are the
// tabs and line ends of the listing itself: names from the file show theirs
// in the caret form. In JSON mode every line must be an object with its keys.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/checked_sink.h"
#include "fuzz/fuzz_modes.h"
#include "fuzz/json_lines.h"
#include "nelist/run.h"

namespace {

std::optional<std::size_t> pinned_mode;

// A listing's fields are separated by tabs.
struct listing_sink : nelist_fuzz::checked_sink {
    listing_sink() : checked_sink(true) {}
};

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "nelist fuzzer: %s\n", what);
    std::abort();
}

void check_stream(const listing_sink& sink, const char* nul, const char* partial, const char* control) {
    if (sink.has_nul()) finding(nul);
    if (!sink.ends_in_line_end()) finding(partial);
    if (sink.has_control()) finding(control);
}

}  // namespace

// FUZZ_MODE=<name> pins every input to one mode, for a campaign per mode.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* name = std::getenv("FUZZ_MODE"); name && *name && std::string(name) != "all") {
        pinned_mode = nelist_fuzz::find_mode(name);
        if (!pinned_mode) {
            std::fprintf(stderr, "nelist fuzzer: unknown FUZZ_MODE %s\n", name);
            std::exit(2);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static listing_sink out_sink, err_sink;
    static std::ostream out(&out_sink), err(&err_sink);
    static std::istream in(nullptr);
    out_sink.reset();
    err_sink.reset();

    std::uint8_t mode = size > 0 ? data[0] : 0;
    std::vector<std::uint8_t> file;
    if (size > 1) file.assign(data + 1, data + size);
    std::vector<std::string> args = nelist_fuzz::arguments_for(mode, pinned_mode);

    io::memory_files files;
    files.add(std::string(nelist_fuzz::FUZZ_FILE_NAME), std::move(file));
    int status;
    if (std::find(args.begin(), args.end(), "-JSON") != args.end()) {
        // The objects are kept to be parsed, then pass the usual checks.
        static std::ostringstream objects;
        objects.str("");
        status = nelist::run_nelist(args, {objects, err, in}, files);
        if (const char* problem = ne_fuzz::json_lines_problem(objects.view(), 1)) finding(problem);
        out << objects.view();
    } else {
        status = nelist::run_nelist(args, {out, err, in}, files);
    }

    if (status < 0 || status > 4) finding("exit status outside 0 to 4");
    if (!out.good() || !err.good()) finding("a stream went bad");
    check_stream(out_sink, "NUL byte on standard output", "standard output ends inside a line",
                 "control character on standard output");
    check_stream(err_sink, "NUL byte on standard error", "standard error ends inside a line",
                 "control character on standard error");
    return 0;
}
