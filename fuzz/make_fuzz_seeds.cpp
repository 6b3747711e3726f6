// Writes the seed corpus into a directory: every seed file once per listing
// mode, each prefixed with its mode byte.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "fuzz/fuzz_modes.h"
#include "fuzz/seed_files.h"
#include "tests/builder/ne_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds DIRECTORY\n";
        return 1;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    std::vector<nelist_fuzz::seed_file> seeds = nelist_fuzz::seed_files();
    for (auto& seed : nelist_fuzz::codeview_seed_files()) seeds.push_back(std::move(seed));

    const auto& modes = nelist_fuzz::fuzz_modes();
    std::size_t written = 0;
    for (const auto& seed : seeds) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            std::string name = seed.name + "." + std::string(modes[m].name);
            if (!nebuild::write_file((dir / name).string(), seed.file,
                                     nelist_fuzz::mode_byte(m, seed.assume))) {
                std::cerr << "make_fuzz_seeds: cannot write " << seed.name << '\n';
                return 1;
            }
            ++written;
        }
    }
    std::cout << "make_fuzz_seeds: " << written << " seeds in " << dir.string() << '\n';
    return 0;
}
