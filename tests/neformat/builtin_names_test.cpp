/*
 * Checks the built-in import names from two sides: the table is walked up to the entry with a null
 * module name and compared with fixed counts, and lookups by module name and ordinal are compared
 * with known answers. The last test joins the two by asking the lookup for each slot of the table.
 * Ordinals count from 1 and slots from 0, so ordinal 5 is slot 4, and a null name means that the
 * ordinal has none.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "neformat/builtin_names.h"

namespace {

using ne::builtin_import_name;
using ne::builtin_module;
using ne::builtin_modules;

struct module_shape {
    const char* module_name;
    std::uint16_t slot_count;
    // At most slot_count, as slots without a name are left out: FKA has 72 slots but 9 names.
    std::size_t named_slots;
};

// Every module in lookup order, with its slot count and how many slots carry
// a name.
constexpr module_shape expected_modules[] = {
    {"DOSCALLS", 429, 360}, {"FKA", 72, 9},       {"HELPMGR", 6, 6},      {"KBDCALLS", 24, 19},
    {"MONCALLS", 5, 5},     {"MOUCALLS", 27, 25}, {"MSG", 3, 3},          {"NAMPIPES", 14, 14},
    {"NLS", 4, 4},          {"OS2SM", 103, 46},   {"PMGPI", 286, 271},    {"PMGRE", 104, 28},
    {"PMPIC", 3, 3},        {"PMSHAPI", 64, 48},  {"PMSPL", 90, 44},      {"PMVIOP", 30, 1},
    {"PMWIN", 617, 311},    {"QUECALLS", 8, 8},   {"SESMGR", 29, 5},      {"VIOCALLS", 67, 56},
    {"USER", 520, 387},     {"GDI", 451, 234},    {"KERNEL", 206, 192},
};

// Spelled out as ASCII ranges, so the answer does not depend on the locale and a negative char is
// simply refused. The underscore is needed for names such as "__A000h".
bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

TEST(BuiltinModules, HoldTheModulesInOrderWithTheirSlotsAndNames) {
    std::size_t index = 0;
    std::size_t total_slots = 0;
    std::size_t total_named = 0;
    for (const builtin_module* entry = builtin_modules; entry->module_name != nullptr; ++entry, ++index) {
        // This has to be an ASSERT: it leaves the test before an extra module would index past the
        // end of expected_modules. Too few modules are caught after the loop, where index is the
        // number of entries walked.
        ASSERT_LT(index, std::size(expected_modules)) << "extra module " << entry->module_name;
        const module_shape& expected = expected_modules[index];
        EXPECT_STREQ(entry->module_name, expected.module_name) << "at position " << index + 1;
        EXPECT_EQ(entry->slot_count, expected.slot_count) << expected.module_name;

        std::size_t named = 0;
        for (std::size_t slot = 0; slot < entry->slot_count; ++slot) {
            // A slot without a name holds null, not an empty string, which the checks below
            // reject.
            const char* name = entry->names[slot];
            if (name == nullptr) continue;
            ++named;
            const std::string_view text(name);
            EXPECT_FALSE(text.empty()) << expected.module_name << '.' << slot + 1;
            EXPECT_LE(text.size(), 31u) << expected.module_name << '.' << slot + 1;
            for (const char c : text) {
                EXPECT_TRUE(is_name_character(c)) << expected.module_name << '.' << slot + 1 << ": " << text;
            }
        }
        EXPECT_EQ(named, expected.named_slots) << expected.module_name;
        // The slot count is the highest ordinal with a name.
        EXPECT_NE(entry->names[entry->slot_count - 1], nullptr) << expected.module_name;

        // The totals are the sums of the rows in expected_modules, so changing a module's names
        // means changing its row and the totals at the end together.
        total_slots += entry->slot_count;
        total_named += named;
    }
    EXPECT_EQ(index, std::size(expected_modules));
    EXPECT_EQ(index, ne::BUILTIN_MODULE_COUNT);
    // Walks over the table rely on this closing entry, which lies just after the counted ones.
    EXPECT_EQ(builtin_modules[ne::BUILTIN_MODULE_COUNT].module_name, nullptr);
    EXPECT_EQ(total_slots, 3162u);
    EXPECT_EQ(total_named, 2079u);
}

struct lookup_case {
    const char* module;
    std::uint16_t ordinal;
    const char* name;  // null: no name
};

// Takes a half-open range, so arrays of different lengths can share it. The module is a C string
// and must not be null, and it cannot carry a NUL inside; such a name has to be passed to the
// lookup directly.
void expect_lookups(const lookup_case* first, const lookup_case* last) {
    for (const lookup_case* c = first; c != last; ++c) {
        const char* found = builtin_import_name(c->module, c->ordinal);
        const std::string label = std::string(c->module) + '.' + std::to_string(c->ordinal);
        if (c->name == nullptr) {
            // The message is built only when the check fails, and found is then not null, so it
            // can be printed.
            EXPECT_EQ(found, nullptr) << label << " gave " << found;
        } else {
            EXPECT_STREQ(found, c->name) << label;
        }
    }
}

// The rows sit on the edges: DOSCALLS has 429 slots, so 429 answers and 430 does not, while 203 is
// an empty slot between two named ones. Ordinal 0 has no slot before it to fall into.
TEST(BuiltinImportName, AnswersTheTellingRows) {
    constexpr lookup_case cases[] = {
        {"DOSCALLS", 1, "DOSICREATETHREAD"},
        {"DOSCALLS", 5, "DOSEXIT"},
        {"DOSCALLS", 202, "DOSIQAPPTYPE"},
        {"DOSCALLS", 203, nullptr},  // inside the slots, between two names
        {"DOSCALLS", 204, "DOSENUMATTRIBUTE"},
        {"DOSCALLS", 208, "DOSFREERESOURCE"},
        {"DOSCALLS", 209, "Dos32SetMaxFH"},
        {"DOSCALLS", 429, "Dos32CancelLockRequest"},
        {"DOSCALLS", 430, nullptr},
        {"FKA", 64, "FKAInit"},
        {"FKA", 72, "WINGOFROMFKA"},
        {"PMPIC", 1, "PicPrint"},
        {"PMPIC", 2, "PicIchg"},
        {"PMPIC", 3, "pif2met"},
        {"PMVIOP", 30, "WINDEFAVIOWINDOWPROC"},
        {"PMWIN", 1, "WINQUERYDESKTOPWINDOW"},
        {"VIOCALLS", 4, nullptr},
        {"USER", 1, "MESSAGEBOX"},
        {"GDI", 1, "SETBKCOLOR"},
        {"KERNEL", 1, "FATALEXIT"},
        {"KERNEL", 3, "GETVERSION"},
        {"KERNEL", 4, "LOCALINIT"},
        {"KERNEL", 5, "LOCALALLOC"},
        {"KERNEL", 27, nullptr},
        {"KERNEL", 174, "__A000h"},
        {"KERNEL", 195, "__C000h"},
        {"KERNEL", 206, "ALLOCSELECTORARRAY"},
        {"KERNEL", 207, nullptr},  // beyond the slots
        {"KERNEL", 0, nullptr},
    };
    expect_lookups(std::begin(cases), std::end(cases));
}

// The counts of the table test would stay the same if two names changed places; rows like these
// tie single ordinals to their texts.
TEST(BuiltinImportName, AnswersNamesFromTheMiddleOfEachFamily) {
    constexpr lookup_case cases[] = {
        // OS/2 base
        {"DOSCALLS", 121, "DOSGETSEG"},
        {"DOSCALLS", 181, "DOSFSATTACH"},
        {"DOSCALLS", 310, "Dos32CloseVDD"},
        {"KBDCALLS", 12, "KBDGETFOCUS"},
        {"MOUCALLS", 15, "MOUGETEVENTMASK"},
        {"NAMPIPES", 8, "DOSWAITNMPIPE"},
        {"OS2SM", 24, "LPFNSHELLWNDPROC"},
        {"QUECALLS", 5, "DOSPEEKQUEUE"},
        {"SESMGR", 14, "DOSSETSESSION"},
        {"SESMGR", 29, "DOSSMREGISTERDD"},
        {"VIOCALLS", 35, "VIOMODEUNDO"},
        // Presentation Manager
        {"PMGPI", 148, "GPISETPATTERNREFPOINT"},
        {"PMGRE", 19, "GREENTRY9"},
        {"PMGRE", 104, "SSSERVER"},
        {"PMSHAPI", 31, "SHECONVERT190PROGRAMLISTTO300"},
        {"PMSPL", 34, "SPLQMCHANGEJOBPRTY"},
        {"PMWIN", 160, "WINSETRECT"},
        {"PMWIN", 400, nullptr},
        {"PMWIN", 617, "WINQUERYPOINTERINFO"},
        // Windows
        {"USER", 132, "SETCLASSLONG"},
        {"USER", 197, "GETTABBEDTEXTEXTENT"},
        {"USER", 520, "WNETGETERRORTEXT"},
        {"GDI", 80, "GETDEVICECAPS"},
        {"GDI", 130, "RESTOREVISRGN"},
        {"GDI", 451, "CREATEPOLYPOLYGONRGN"},
        {"KERNEL", 70, "ADDATOM"},
        {"KERNEL", 102, "DOS3CALL"},
    };
    expect_lookups(std::begin(cases), std::end(cases));
}

// With 72 slots and 9 names, FKA must have all its names at 64 to 72 once 1 to 63 are shown empty.
// In the same way PMVIOP's one name can only be at 30.
TEST(BuiltinImportName, LeadingRunsOfUnnamedSlotsAnswerNone) {
    for (std::uint16_t ordinal = 1; ordinal <= 63; ++ordinal) {
        EXPECT_EQ(builtin_import_name("FKA", ordinal), nullptr) << "FKA." << ordinal;
    }
    for (std::uint16_t ordinal = 1; ordinal <= 29; ++ordinal) {
        EXPECT_EQ(builtin_import_name("PMVIOP", ordinal), nullptr) << "PMVIOP." << ordinal;
    }
}

// KERNEL.3 has a name, so the null answers for its near misses come from the module name and not
// from the ordinal: case, a trailing space, a shorter and a longer name all count as different.
TEST(BuiltinImportName, AnswersOnlyTheExactModuleNameWithinItsSlots) {
    constexpr lookup_case cases[] = {
        {"Kernel", 3, nullptr},
        {"kernel", 3, nullptr},
        {"KERNEL ", 3, nullptr},
        {"KERNE", 3, nullptr},
        {"KERNEL32", 3, nullptr},
        {"MYDLL", 1, nullptr},
        {"", 1, nullptr},
        {"DOSCALLS", 0xFFFF, nullptr},
    };
    expect_lookups(std::begin(cases), std::end(cases));
    // A name with a NUL inside is not the module whose name is its prefix.
    EXPECT_EQ(builtin_import_name(std::string_view("KERNEL\0X", 8), 3), nullptr);
}

// EXPECT_EQ on two char pointers compares addresses, not text. The lookup therefore has to return
// the table's own pointer, and an unnamed slot passes because both sides are null.
TEST(BuiltinImportName, EveryModuleAnswersEachOfItsSlotsAndNothingOutside) {
    for (const builtin_module* entry = builtin_modules; entry->module_name != nullptr; ++entry) {
        EXPECT_EQ(builtin_import_name(entry->module_name, 0), nullptr) << entry->module_name;
        for (std::uint16_t slot = 0; slot < entry->slot_count; ++slot) {
            const auto ordinal = static_cast<std::uint16_t>(slot + 1);
            EXPECT_EQ(builtin_import_name(entry->module_name, ordinal), entry->names[slot])
                << entry->module_name << '.' << ordinal;
        }
        // The sum is an int and is cast back to 16 bits. The largest module has 617 slots, giving
        // 618; a count of 65535 would wrap to ordinal 0.
        const auto beyond = static_cast<std::uint16_t>(entry->slot_count + 1);
        EXPECT_EQ(builtin_import_name(entry->module_name, beyond), nullptr) << entry->module_name;
    }
}

}  // namespace
