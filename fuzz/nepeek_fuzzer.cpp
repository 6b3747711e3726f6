// Runs the whole nepeek program in-process on the fuzzer's bytes: the first
// byte picks the report mode (the report, -impmake, -resources or -extract
// into a directory held in memory, with or without -lfanew), the rest is
// the executable file. Besides the sanitizers' checks, every run must end
// with status 0 or 1 and write only whole lines of text, with no control
// character but their line ends. With -json every line must be an object
// with its keys; -extract must write no more than the file's bytes allow,
// under names of plain characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/json_lines.h"
#include "fuzz/nepeek_checked_console.h"
#include "fuzz/nepeek_modes.h"
#include "io/output_directory.h"
#include "nepeek/run.h"

namespace {

std::optional<std::size_t> pinned_mode;

// No environment variable is set: the run's arguments name none.
std::optional<std::string> no_environment(const char*) { return std::nullopt; }

// -extract writes no more than the resources' bytes, each once, and 16
// bytes for each resource, whose 12-byte record lies in the file too.
void check_extracted(const io::memory_output_files& outputs, std::size_t size) {
    const std::uint64_t bound = size + 16 * (size / 12 + 1);
    if (outputs.bytes_written() > bound) nepeek_fuzz::finding("nepeek", "-extract wrote more than the file holds");
    for (const auto& [directory, files] : outputs.directories()) {
        for (const auto& [name, bytes] : files) {
            for (char c : name) {
                const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                   c == '-' || c == '_' || c == '~' || c == '.';
                if (!plain) nepeek_fuzz::finding("nepeek", "-extract wrote a file name with another character");
            }
            if (name.size() > 200) nepeek_fuzz::finding("nepeek", "-extract wrote a file name that long");
        }
    }
}

}  // namespace

// FUZZ_MODE=<name> pins every input to one mode, for a campaign per mode.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* name = std::getenv("FUZZ_MODE"); name && *name && std::string(name) != "all") {
        pinned_mode = nepeek_fuzz::find_mode(name);
        if (!pinned_mode) {
            std::fprintf(stderr, "nepeek fuzzer: unknown FUZZ_MODE %s\n", name);
            std::exit(2);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nepeek_fuzz::checked_console console("nepeek");

    std::uint8_t mode = size > 0 ? data[0] : 0;
    std::vector<std::uint8_t> file;
    if (size > 1) file.assign(data + 1, data + size);
    std::vector<std::string> args = nepeek_fuzz::arguments_for(mode, pinned_mode);

    io::memory_files files;
    files.add(std::string(nepeek_fuzz::FUZZ_FILE_NAME), std::move(file));
    const nepeek::console streams = console.start();
    io::memory_output_files outputs;
    int status;
    if (std::find(args.begin(), args.end(), "-json") != args.end()) {
        // The object is kept to be parsed, then passes the usual checks.
        static std::ostringstream object;
        object.str("");
        status = nepeek::run_nepeek(args, {object, streams.err, streams.in}, files, no_environment);
        if (const char* problem = ne_fuzz::json_lines_problem(object.view(), 1)) {
            nepeek_fuzz::finding("nepeek", problem);
        }
        streams.out << object.view();
    } else {
        status = nepeek::run_nepeek(args, streams, files, outputs, no_environment);
    }
    console.check(status);
    check_extracted(outputs, size);
    return 0;
}
