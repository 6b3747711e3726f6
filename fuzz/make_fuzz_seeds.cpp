// Writes the seed corpora of every fuzz target, one subdirectory per target:
// nelist/ holds every seed file once per listing mode and nepeek/ every
// executable once per report mode, each prefixed with its mode byte;
// nepeek_command_file/ holds command files and their companions, comcfig/
// bound files for the configuration-block reader, neformat/ every executable
// and bound file of the others once, as it is. With --modes it names the
// modes of a target instead.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_modes.h"
#include "fuzz/nepeek_modes.h"
#include "fuzz/nepeek_seed_files.h"
#include "fuzz/seed_files.h"
#include "tests/builder/ne_builder.h"

namespace {

class seed_writer {
public:
    explicit seed_writer(std::filesystem::path dir) : dir_(std::move(dir)) {
        std::filesystem::create_directories(dir_);
    }
    bool write(const std::string& name, const nebuild::bytes& file, std::optional<std::uint8_t> first = {}) {
        if (!nebuild::write_file((dir_ / name).string(), file, first)) {
            std::cerr << "make_fuzz_seeds: cannot write " << (dir_ / name).string() << '\n';
            return false;
        }
        ++written_;
        return true;
    }
    std::size_t written() const { return written_; }

private:
    std::filesystem::path dir_;
    std::size_t written_ = 0;
};

std::vector<nelist_fuzz::seed_file> nelist_seeds() {
    std::vector<nelist_fuzz::seed_file> seeds = nelist_fuzz::seed_files();
    for (auto& seed : nelist_fuzz::codeview_seed_files()) seeds.push_back(std::move(seed));
    return seeds;
}

bool write_nelist_seeds(seed_writer& out) {
    const auto& modes = nelist_fuzz::fuzz_modes();
    for (const auto& seed : nelist_seeds()) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            if (!out.write(seed.name + "." + std::string(modes[m].name), seed.file,
                           nelist_fuzz::mode_byte(m, seed.assume))) {
                return false;
            }
        }
    }
    return true;
}

// nepeek's own executables and bound programs, and every NE file of
// nelist's seeds as well.
std::vector<nepeek_fuzz::seed_file> executable_seeds() {
    std::vector<nepeek_fuzz::seed_file> seeds = nepeek_fuzz::report_seed_files();
    for (auto& seed : nepeek_fuzz::bound_program_seed_files()) seeds.push_back(std::move(seed));
    for (auto& seed : nelist_seeds()) seeds.push_back({"nelist-" + seed.name, std::move(seed.file)});
    return seeds;
}

bool write_nepeek_seeds(seed_writer& out) {
    const auto& modes = nepeek_fuzz::report_modes();
    for (const auto& seed : executable_seeds()) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            const std::string name = seed.name + "." + std::string(modes[m].name);
            if (!out.write(name, seed.file, nepeek_fuzz::mode_byte(m, false))) return false;
            if (seed.lfanew && !out.write(name + "-lfanew", seed.file, nepeek_fuzz::mode_byte(m, true))) {
                return false;
            }
        }
    }
    return true;
}

bool write_plain_seeds(seed_writer& out, const std::vector<nepeek_fuzz::seed_file>& seeds) {
    for (const auto& seed : seeds) {
        if (!out.write(seed.name, seed.file)) return false;
    }
    return true;
}

// The same executables for the library, as they are, since it reads them
// with every rule for finding the new header, and the bound files of the
// configuration-block reader.
bool write_library_seeds(seed_writer& out) {
    std::vector<nepeek_fuzz::seed_file> seeds = executable_seeds();
    for (auto& seed : nepeek_fuzz::config_block_seed_files()) {
        seeds.push_back({"comcfig-" + seed.name, std::move(seed.file)});
    }
    return write_plain_seeds(out, seeds);
}

bool write_command_file_seeds(seed_writer& out) {
    return write_plain_seeds(out, nepeek_fuzz::command_file_seed_files());
}

bool write_config_block_seeds(seed_writer& out) {
    return write_plain_seeds(out, nepeek_fuzz::config_block_seed_files());
}

}  // namespace

// The names of a target's modes, for fuzz/run.sh: none for a target
// without modes.
int list_modes(std::string_view target) {
    std::vector<std::string_view> names;
    if (target == "nelist") {
        for (const auto& mode : nelist_fuzz::fuzz_modes()) names.push_back(mode.name);
    } else if (target == "nepeek") {
        for (const auto& mode : nepeek_fuzz::report_modes()) names.push_back(mode.name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) std::cout << (i ? " " : "") << names[i];
    std::cout << '\n';
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--modes") return list_modes(argv[2]);
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds DIRECTORY | --modes TARGET\n";
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    struct target {
        const char* name;
        bool (*write)(seed_writer&);
    };
    for (const target& t : {target{"nelist", write_nelist_seeds}, target{"nepeek", write_nepeek_seeds},
                            target{"nepeek_command_file", write_command_file_seeds},
                            target{"comcfig", write_config_block_seeds},
                            target{"neformat", write_library_seeds}}) {
        seed_writer out(dir / t.name);
        if (!t.write(out)) return 1;
        std::cout << "make_fuzz_seeds: " << out.written() << " seeds in " << (dir / t.name).string() << '\n';
    }
    return 0;
}
