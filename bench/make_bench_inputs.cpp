// Writes the benchmark's input files into a directory, as NAME.dll.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "bench/bench_inputs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bench_inputs DIRECTORY\n";
        return 1;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& input : nelist_bench::bench_inputs()) {
        std::ofstream out(dir / (input.name + ".dll"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.file.data()),
                  static_cast<std::streamsize>(input.file.size()));
        if (!out) {
            std::cerr << "make_bench_inputs: cannot write " << input.name << '\n';
            return 1;
        }
    }
    return 0;
}
