// The order of the imported references section and the texts it drops as
// repeats, where texts differ only in letter case, only after a NUL of a
// name, or share a module name of hundreds of bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "neformat/builtin_names.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

run_result program_report(const std::string& sections) {
    return {BANNER + program_title("test.exe") + DEFAULT_HEADER + sections, "", 0};
}

std::string str(const char* bytes, std::size_t size) { return std::string(bytes, size); }

// Of texts that are one ignoring letter case, or one because the names they
// come from differ only after a NUL, the first met is listed; '_' comes
// before the letters, and a module name that begins another sorts by the
// byte after it.
TEST(ImportedReferences, TextsOneIgnoringCaseOrUpToANulAreListedOnce) {
    ne_builder b;
    b.program("APP").module_ref("MyLib").module_ref("MYLIB").module_ref(str("MyLib\0X", 7));
    b.module_ref(str("MyLib\0Y", 7)).module_ref("MyLi").module_ref("MyLib.1");
    const std::uint16_t lower = b.imported_name("mylib.7");
    const std::uint16_t func_b = b.imported_name(str("Func\0B", 6));
    const std::uint16_t func_a = b.imported_name(str("Func\0A", 6));
    const std::uint16_t func = b.imported_name("FUNC");
    const std::uint16_t start = b.imported_name("_Start");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 2, 7))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, lower))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 7))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 3, 7))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 12))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 6, 2))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 5, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, func_b)));
    b.add_segment(code_segment(0x10)
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, func_a))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, func))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 4, 12))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 2, 12))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 102))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 2, 11))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, start)));
    EXPECT_EQ(peek(b.build()),
              program_report(dlls_called("   MyLib\n   MYLIB\n   MyLib\n   MyLib\n   MyLi\n   MyLib.1\n") +
                             imported_references("   _Start\n"
                                                 "   Func\n"
                                                 "   MyLi.3\n"
                                                 "   MyLib.1.2\n"
                                                 "   MyLib.102\n"
                                                 "   MYLIB.11\n"
                                                 "   MyLib.12\n"
                                                 "   MYLIB.7\n")));
}

// The section as the symbol tree gives it, built here the plain way: each
// text in the order met, kept when no text equal to it ignoring case came
// before, listed in the order of the texts with the letters folded.
class expected_section {
public:
    void meet(const std::string& text) {
        std::string folded = text;
        for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        texts_.try_emplace(folded, text);  // compared as unsigned bytes
    }
    std::string lines() const {
        std::string all;
        for (const auto& [folded, text] : texts_) all += "   " + text + "\n";
        return all;
    }

private:
    std::map<std::string, std::string> texts_;
};

// Thousands of imports met in a scattered order over several segments,
// many of them again: ordinals with built-in names and without, by name,
// from modules whose names are one ignoring case or up to a NUL, begin one
// another, or run to 254 bytes and differ only at the end.
TEST(ImportedReferences, ManyImportsInTextOrderOnceEach) {
    const std::string long_name(248, 'Q');
    const std::vector<std::string> modules = {
        "KERNEL", "Kernel", long_name + "LONG", long_name + "long", long_name + "LON", long_name + "LONG.1",
        str("DLL\0ONE", 7), str("DLL\0TWO", 7), str("\0X", 2), "DLL.1",
    };
    ne_builder b;
    b.program("APP");
    std::string dll_lines;
    for (const std::string& module : modules) {
        b.module_ref(module);
        dll_lines += "   " + module.substr(0, module.find('\0')) + "\n";
    }
    std::vector<std::string> procedure_names;
    std::vector<std::uint16_t> procedure_offsets;
    for (unsigned n = 0; n < 400; ++n) {
        // Names equal to ordinal texts ignoring case, names cut at a NUL, and
        // names alike but for their case.
        std::string name = n % 4 == 0   ? "dll." + std::to_string(n)
                           : n % 4 == 1 ? str("Entry\0", 6) + std::to_string(n % 7)
                           : n % 4 == 2 ? "Proc" + std::to_string(n / 4 % 50)
                                        : "PROC" + std::to_string(n / 4 % 50);
        procedure_names.push_back(name.substr(0, name.find('\0')));
        procedure_offsets.push_back(b.imported_name(name));
    }

    expected_section expected;
    std::uint32_t random = 12345;
    auto next = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    for (int s = 0; s < 4; ++s) {
        segment code = code_segment(0x10);
        for (int r = 0; r < 3000; ++r) {
            const auto module = static_cast<std::uint16_t>(1 + next(static_cast<std::uint32_t>(modules.size())));
            const std::string module_text = modules[module - 1u].substr(0, modules[module - 1u].find('\0'));
            if (next(4) == 0) {
                const std::uint32_t n = next(static_cast<std::uint32_t>(procedure_offsets.size()));
                code.reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, module, procedure_offsets[n]));
                expected.meet(procedure_names[n]);
                continue;
            }
            // Small ordinals meet each other again; a few run to 65535.
            const auto ordinal = static_cast<std::uint16_t>(next(8) == 0 ? next(65536) : next(300));
            code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, module, ordinal));
            const std::string number = module_text + "." + std::to_string(ordinal);
            const char* name = ne::builtin_import_name(module_text, ordinal);
            expected.meet(name != nullptr ? std::string(name) + " (" + number + ")" : number);
        }
        b.add_segment(code);
    }
    EXPECT_EQ(peek(b.build()), program_report(dlls_called(dll_lines) + imported_references(expected.lines())));
}

}  // namespace
}  // namespace nepeek_test
