/*
 * Calls run_nelist in-process with string streams and packs its status, output and error text into
 * one run_result, so a test compares them together. The list and run_args functions differ in how
 * they supply files, and they all end in run. Those that take no file system make their own, so
 * such runs share no files.
 */
#include "tests/nelist/run_nelist_helper.h"

#include <ostream>
#include <sstream>

#include "nelist/run.h"

namespace nelist_test {

const std::string BANNER = "Windows Segmented-Executable (NE) Dumper version 1.35\n\n";

namespace {

run_result run(std::vector<std::string> args, io::file_system& files) {
    // The first argument is the command name, as in argv; callers pass only what follows it.
    args.insert(args.begin(), "nelist");
    std::ostringstream out, err;
    // This stream stays empty; tests of "-" put their input into the file system instead.
    std::istringstream in;
    run_result result;
    result.status = nelist::run_nelist(args, {out, err, in}, files);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace

run_result list(const nebuild::bytes& file, std::vector<std::string> options,
                const std::string& name) {
    io::memory_files files;
    files.add(name, file);
    options.push_back(name);
    return run(std::move(options), files);
}

run_result run_args(std::vector<std::string> args) {
    io::memory_files files;
    return run(std::move(args), files);
}

run_result run_args(std::vector<std::string> args, const std::vector<named_file>& files) {
    io::memory_files memory;
    for (const named_file& file : files) memory.add(file.name, file.bytes);
    return run(std::move(args), memory);
}

run_result run_args(std::vector<std::string> args, io::file_system& files) { return run(std::move(args), files); }

}  // namespace nelist_test
