/*
 * Runs funnel into the three-argument run_args, which gives the tool string streams, empty input
 * and in-memory files; the other two helpers only prepare the file set and arguments.
 */
#include "tests/nepeek/run_nepeek_helper.h"

#include <ostream>
#include <sstream>

#include "nepeek/run.h"

namespace nepeek_test {

// A namespace-scope const is file-local by default; the header's extern declaration makes this one
// linkable from the tests.
const std::string BANNER = "NEPEEK: 4.0\n\n\n";

run_result run_args(std::vector<std::string> args, io::memory_files& files, const environment& env) {
    args.insert(args.begin(), "nepeek");
    std::ostringstream out, err;
    std::istringstream in;
    run_result result;
    // Gives nullopt for a name missing from env, keeping unset distinct from set but empty.
    auto lookup = [&env](const char* name) -> std::optional<std::string> {
        auto found = env.find(name);
        if (found == env.end()) return std::nullopt;
        return found->second;
    };
    result.status = nepeek::run_nepeek(args, {out, err, in}, files, lookup);
    result.out = out.str();
    result.err = err.str();
    return result;
}

run_result run_args(std::vector<std::string> args) {
    io::memory_files files;
    return run_args(std::move(args), files);
}

// The same name keys the stored file and ends the arguments, so the two match.
run_result peek(const nebuild::bytes& file, std::vector<std::string> options, const std::string& name) {
    io::memory_files files;
    files.add(name, file);
    options.push_back(name);
    return run_args(std::move(options), files);
}

}  // namespace nepeek_test
