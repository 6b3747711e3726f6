// Pieces of the expected listing that the whole-output tests of the sections
// put together: the header lines and the fixed frame of each section.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nelist_test {

using ne::NR_STYPE_FAR_POINTER;
using ne::NR_STYPE_LOBYTE;
using ne::NR_STYPE_OFFSET;
using ne::NR_STYPE_OFFSET32;
using ne::NR_STYPE_POINTER48;
using ne::NR_STYPE_SEGMENT;

inline std::string hex(unsigned value, int digits = 1) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// The note on standard error for a file of `size` bytes that ends inside
// its `table`.
inline std::string cut_note(std::size_t size, const std::string& table, const std::string& name = "test.exe") {
    return "nelist: " + name + " ends at offset 0x" + hex(static_cast<unsigned>(size)) + ", before the end of its " +
           table + "; what follows reads zeros\n";
}

// The header lines of a Windows 3.10 file without processor flags.
inline std::string header_lines(const std::string& kind = "program", unsigned dgroup = 0,
                                const std::string& start = "0:0000",
                                const std::string& name = "test.exe") {
    return "name " + name + "\n" + kind + "\ntarget WINDOWS 3.10\n80286 instructions\ndgroup " +
           std::to_string(dgroup) + "\nstart_csip " + start + "\n";
}

inline std::string entry_section(const std::string& module, const std::string& lines = "") {
    return "modname " + module + "\n\nbegin entry\n" + lines + "\n";
}

inline std::string segment_line(unsigned number, std::uint32_t offset, std::uint16_t length,
                                const std::string& type = "CODE", const std::string& use = "USE16") {
    return "\t" + std::to_string(number) + "\t" + hex(offset) + "\t" + hex(length, 4) + "\t" + type +
           "\t" + use + "\n";
}

// The segment section of an image whose segments are all listed with `type`
// and whose data lie where the builder put them.
inline std::string segment_section(const nebuild::ne_image& image, const std::string& type = "CODE") {
    std::string text = "begin segtab\n";
    for (std::size_t i = 0; i < image.segment_offsets.size(); ++i) {
        auto length = static_cast<std::uint16_t>(image.relocation_offsets[i] - image.segment_offsets[i]);
        text += segment_line(static_cast<unsigned>(i + 1), image.segment_offsets[i], length, type);
    }
    return text + "\n";
}

inline std::string modref_section(const std::string& lines = "") {
    return "begin modref\n" + lines + "\n";
}

inline std::string reloc_line(unsigned segment_number, std::uint16_t location, const std::string& rest) {
    return "\t" + std::to_string(segment_number) + "\t" + hex(location, 4) + "\t" + rest + "\n";
}

inline std::string reloc_section(const std::string& lines, const std::string& start = "\t0\t0000") {
    return "begin reloc\n" + start + "\t[e] start\n" + lines + "\n";
}

// A name padded as the entry lines pad it.
inline std::string padded(const std::string& name) {
    return name.size() < 30 ? name + std::string(30 - name.size(), ' ') : name;
}

}  // namespace nelist_test
