// Writes the benchmark's input files into a directory.
#include <filesystem>
#include <iostream>

#include "bench/bench_inputs.h"
#include "tests/builder/ne_builder.h"

// Builds the whole set of inputs in memory before writing the first; a failed write ends the run
// with status 1, leaving earlier files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bench_inputs DIRECTORY\n";
        return 1;
    }
    std::filesystem::path dir = argv[1];
    // Creates missing parents too, and accepts a directory that already exists.
    std::filesystem::create_directories(dir);
    for (const auto& input : ne_bench::bench_inputs()) {
        if (!nebuild::write_file((dir / input.file_name).string(), input.file)) {
            std::cerr << "make_bench_inputs: cannot write " << input.file_name << '\n';
            return 1;
        }
    }
    return 0;
}
