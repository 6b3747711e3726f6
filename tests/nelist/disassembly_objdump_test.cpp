// The instruction starts of -DISASSEMBLE against those of another decoder:
// objdump of binutils, over a larger segment of generated 16-bit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// An instruction form: its fixed bytes (prefixes, opcode, ModR/M) and how
// many bytes of immediate or displacement follow them. Only forms that both
// decoders take alike: neither the encodings that they read differently
// (0f ff, 0f 0d, wait before a floating-point instruction) nor any that
// objdump joins to its neighbour.
struct instruction_form {
    bytes fixed;
    unsigned operand_bytes = 0;
};

const std::vector<instruction_form> FORMS = {
    {{0x90}}, {{0xC3}}, {{0xCB}}, {{0x50}}, {{0x5B}}, {{0x41}}, {{0x4F}}, {{0xFC}}, {{0xFA}}, {{0xFB}},
    {{0x1E}}, {{0x1F}}, {{0x06}}, {{0x07}}, {{0x98}}, {{0x99}}, {{0xA4}}, {{0xAD}}, {{0x60}}, {{0x61}},
    {{0xB0}, 1}, {{0xB4}, 1}, {{0xCD}, 1}, {{0xEB}, 1}, {{0x74}, 1}, {{0x7C}, 1}, {{0xE2}, 1}, {{0x6A}, 1},
    {{0x3C}, 1}, {{0xA8}, 1}, {{0xE4}, 1},
    {{0xB8}, 2}, {{0xBE}, 2}, {{0xE8}, 2}, {{0xE9}, 2}, {{0x05}, 2}, {{0x3D}, 2}, {{0x68}, 2}, {{0xA1}, 2},
    {{0xA3}, 2}, {{0xC2}, 2}, {{0xCA}, 2},
    {{0x9A}, 4}, {{0xEA}, 4},
    {{0x01, 0xC0}}, {{0x31, 0xC0}}, {{0x8B, 0xEC}}, {{0x89, 0x07}}, {{0x8B, 0x04}}, {{0xD1, 0xE0}},
    {{0xF7, 0xF3}}, {{0xFF, 0xD0}}, {{0x8E, 0xD8}}, {{0x8C, 0xC0}}, {{0x87, 0xD9}},
    {{0x8B, 0x46}, 1}, {{0x89, 0x5E}, 1}, {{0x8D, 0x46}, 1}, {{0xC4, 0x5E}, 1}, {{0x83, 0xC4}, 1},
    {{0xFF, 0x76}, 1}, {{0xD9, 0x46}, 1}, {{0xDD, 0x5E}, 1}, {{0xC0, 0xE0}, 1},
    {{0x8B, 0x86}, 2}, {{0x8B, 0x1E}, 2}, {{0xFF, 0x1E}, 2}, {{0xFF, 0x26}, 2}, {{0x81, 0xC3}, 2},
    {{0xC7, 0x46}, 3}, {{0x80, 0x3E}, 3}, {{0xC7, 0x06}, 4}, {{0xC8}, 3},
    {{0x26, 0x8B, 0x07}}, {{0x2E, 0xFF, 0x2F}}, {{0xF3, 0xA4}}, {{0xF3, 0xAB}}, {{0x0F, 0xB6, 0xC0}},
    {{0x0F, 0xA0}}, {{0x0F, 0xA8}}, {{0x0F, 0x84}, 2}, {{0x0F, 0x8F}, 2}, {{0x66, 0xB8}, 4},
    {{0x66, 0x05}, 4}, {{0x66, 0x50}}, {{0x66, 0x8B, 0x46}, 1}, {{0x67, 0x8B, 0x00}},
};

// `count` instructions of the forms above, picked and filled from a fixed seed.
bytes generated_code(unsigned count) {
    std::minstd_rand random(1991);
    bytes code;
    for (unsigned i = 0; i < count; ++i) {
        const instruction_form& form = FORMS[random() % FORMS.size()];
        code.insert(code.end(), form.fixed.begin(), form.fixed.end());
        for (unsigned b = 0; b < form.operand_bytes; ++b) code.push_back(static_cast<std::uint8_t>(random()));
    }
    return code;
}

// The offsets that the "begin disasm" lines of segment 1 start at.
std::vector<unsigned> listed_starts(const std::string& listing) {
    std::vector<unsigned> starts;
    std::istringstream lines(listing.substr(listing.find("begin disasm\n")));
    const std::regex line(R"(\t1\t([0-9a-f]{4})\t[0-9a-f]+\t.*)");
    std::smatch match;
    for (std::string text; std::getline(lines, text);) {
        if (std::regex_match(text, match, line)) starts.push_back(std::stoul(match[1], nullptr, 16));
    }
    return starts;
}

// The offsets that objdump finds instructions at, without those it cannot
// decode; the starts it could not decode are in `undecoded`.
std::vector<unsigned> objdump_starts(const bytes& code, std::vector<unsigned>& undecoded) {
    // Names of their own, since other test runs may share the folder.
    const std::string stem = testing::TempDir() + "nelist_disasm_" + std::to_string(std::random_device()());
    const std::string code_file = stem + ".bin";
    const std::string listing_file = stem + ".txt";
    EXPECT_TRUE(write_file(code_file, code));
    const std::string command = std::string("'") + OBJDUMP + "' -D -b binary -m i8086 --insn-width=16 '" +
                                code_file + "' > '" + listing_file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<unsigned> starts;
    std::ifstream listing(listing_file);
    const std::regex line(R"(\s*([0-9a-f]+):\t[0-9a-f ]+\t(.*))");
    std::smatch match;
    for (std::string text; std::getline(listing, text);) {
        if (!std::regex_match(text, match, line)) continue;
        const unsigned offset = static_cast<unsigned>(std::stoul(match[1], nullptr, 16));
        const std::string instruction = match[2];
        if (instruction.starts_with("(bad)") || instruction.starts_with(".byte")) {
            undecoded.push_back(offset);
        } else {
            starts.push_back(offset);
        }
    }
    std::remove(code_file.c_str());
    std::remove(listing_file.c_str());
    return starts;
}

TEST(DisassemblyAgainstObjdump, SameInstructionStarts) {
    const bytes code = generated_code(12000);
    ASSERT_LT(code.size(), 0xFFFFu);
    const bytes file = ne_builder().program("CODE").add_segment(code_segment_of(code)).build();
    const run_result listed = list(file, {"-NOB", "-DIS"});
    ASSERT_EQ(listed.status, 0);

    std::vector<unsigned> undecoded;
    const std::vector<unsigned> theirs = objdump_starts(code, undecoded);
    ASSERT_GT(theirs.size(), 10000u);
    std::vector<unsigned> ours;
    for (unsigned start : listed_starts(listed.out)) {
        if (!std::binary_search(undecoded.begin(), undecoded.end(), start)) ours.push_back(start);
    }
    EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace nelist_test
