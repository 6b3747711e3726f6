/*
 * Builds three sample libraries in memory as seeds for a fuzz run. with_debug_info makes the same
 * three-segment DLL each time and appends the CodeView data it is given, which older_layout or
 * nb07_layout builds from subsections; the segment numbers and offsets in that data refer to the
 * DLL's segments, so the two must be changed together.
 */
#include "fuzz/seed_files.h"

#include "tests/builder/codeview_builder.h"

namespace nelist_fuzz {

namespace {

using namespace nebuild;

// A library of two code segments and a data segment, to carry the CodeView data.
bytes with_debug_info(const bytes& codeview) {
    return ne_builder().dll("DEBUGGED").add_segment(code_segment(0x40)).add_segment(code_segment(0x20))
        .add_segment(data_segment(0x10)).autodata(3).fixed_entries(1, {{0x0000}})
        .resident_name("Start", 1).trailing(codeview).build();
}

// Names of blanks only and with leading blanks stand beside ordinary ones; offsets stay inside the
// DLL's segments, such as 0x0010 in the 0x40 bytes of segment 1.
std::vector<cv_public> some_publics() {
    return {
        {1, 0x0000, 0x0081, "_main", {}},
        {1, 0x0010, 0x0001, "ABSOLUTE", {}},
        {2, 0x0004, 0x00C0, "_far_text", {}},
        {2, 0x0008, 0x0000, "   ", {}},
        {3, 0x0002, 0x0183, "  1abc", {}},
        {3, 0x0006, 0x01A0, "_data", {}},
    };
}

bytes older_layout(const std::string& signature) {
    return codeview_builder(signature)
        .subsection(older_module_subsection({1, 0x0000, 0x0040, "main.c", {}}))
        .subsection(older_module_subsection({2, 0x0000, 0x0020, "util.c", {}}))
        .subsection(publics_subsection(some_publics()))
        .subsection(pcode_subsection())
        .build();
}

bytes nb07_layout() {
    cv_global_publics globals;
    for (int i = 0; i < 8; ++i) {
        globals.publics.push_back({1, static_cast<std::uint16_t>(i * 4), 0x0082,
                                   "_global" + std::to_string(i), {}});
    }
    // The directories name subsections by number, 0 to 5 in the order added here: the first lists
    // both modules and the 122 publics, the second the rest. Inserting a subsection shifts the
    // numbers after it.
    return codeview_builder("NB07")
        .subsection(module_subsection({{{1, 0x0000, 0x0040}, {2, 0x0000, 0x0020}}, "main.c", {}, {}}))
        .subsection(module_subsection({{}, "empty.c", {}, {}}))
        .subsection(publics_subsection(some_publics(), CV_PUBLICS_122))
        .subsection(publics_subsection(some_publics(), CV_PUBLICS_123))
        .subsection(global_publics_subsection(globals))
        .subsection(pcode_subsection())
        .directory({{0, 1, 2}, {}, {}, {}, {}, {}})
        .directory({{3, 4, 5}, {}, {}, {}, {}, {}})
        .build();
}

}  // namespace

std::vector<seed_file> codeview_seed_files() {
    return {
        {"codeview-nb05", with_debug_info(older_layout("NB05"))},
        {"codeview-nb09", with_debug_info(older_layout("NB09"))},
        {"codeview-nb07", with_debug_info(nb07_layout())},
    };
}

}  // namespace nelist_fuzz
