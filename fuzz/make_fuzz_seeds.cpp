// Writes the seed corpus into a directory: every seed file once per listing
// mode, each prefixed with its mode byte.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fuzz/fuzz_modes.h"
#include "fuzz/seed_files.h"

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
            std::ofstream out(dir / (seed.name + "." + std::string(modes[m].name)), std::ios::binary);
            out.put(static_cast<char>(nelist_fuzz::mode_byte(m, seed.assume)));
            out.write(reinterpret_cast<const char*>(seed.file.data()),
                      static_cast<std::streamsize>(seed.file.size()));
            if (!out) {
                std::cerr << "make_fuzz_seeds: cannot write " << seed.name << '\n';
                return 1;
            }
            ++written;
        }
    }
    std::cout << "make_fuzz_seeds: " << written << " seeds in " << dir.string() << '\n';
    return 0;
}
