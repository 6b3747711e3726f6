// The title and the header information block: every conditional line on and
// off, for programs and for DLLs, each in a whole report.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// One module and the header lines it must produce. `edit` changes a plain module, so a case states
// only what differs from it.
struct header_case {
    const char* what;
    std::function<void(ne_builder&)> edit;
    std::string lines;  // between "Header information" and the closing empty line
};

// Builds each case from nothing and compares the whole report, so a line too many fails as surely
// as a missing one. `library` picks the kind of module, and the file name and title that go with
// it.
void expect_header_lines(bool library, const std::vector<header_case>& cases) {
    const std::string name = library ? "test.dll" : "test.exe";
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b;
        if (library) {
            b.dll("TEST");
        } else {
            b.program("TEST");
        }
        // Runs after the kind is chosen. The DLL cases set flags without 0x8000, the library bit,
        // and still expect the title of a DLL.
        c.edit(b);
        const std::string title = library ? dll_title(name) : program_title(name);
        EXPECT_EQ(peek(b.build(), {}, name), (run_result{BANNER + title + header_info(c.lines), "", 0}));
    }
}

const std::string OS2_LINE = "Target operating system................OS/2\n";

// The three lines that appear together for an OS/2 module: the system, then the application type,
// then the family answer.
std::string os2_lines(const std::string& type, const std::string& family) {
    return OS2_LINE + "Type of OS/2 application..............." + type + "\n" +
           "Family application (FAPI).............." + family + "\n";
}

// The type is the three bits 0x0700 of the flags: 1 is full screen, 2 VIO, 3 PM, and the rest are
// unknown. Bit 0x0800 marks a family application. So 0x0B02 reads as PM, family, multiple data.
// Type 7 shows that the third bit counts: read with two bits it would be 3, PM.
TEST(HeaderInformation, TargetSystemAndApplicationType) {
    expect_header_lines(
        false,
        {
            {"Windows, nothing else set", [](ne_builder&) {}, WINDOWS_LINE + AUTODATA_NONE},
            {"not specified", [](ne_builder& b) { b.exetyp(0); },
             "Target operating system................Not specified\n" + AUTODATA_NONE},
            {"real mode DOS", [](ne_builder& b) { b.exetyp(3); },
             "Target operating system................Real mode DOS\n" + AUTODATA_NONE},
            {"a value without a name", [](ne_builder& b) { b.exetyp(4); },
             "Target operating system................Unknown 4\n" + AUTODATA_NONE},
            {"the largest value", [](ne_builder& b) { b.exetyp(255); },
             "Target operating system................Unknown 255\n" + AUTODATA_NONE},
            {"OS/2 PM", [](ne_builder& b) { b.exetyp(1).flags(0x0302); }, os2_lines("PM", "No") + AUTODATA_MULTIPLE},
            {"OS/2 PM, family application", [](ne_builder& b) { b.exetyp(1).flags(0x0B02); },
             os2_lines("PM", "Yes") + AUTODATA_MULTIPLE},
            {"OS/2 full screen", [](ne_builder& b) { b.exetyp(1).flags(0x0101); },
             os2_lines("Full screen", "No") + AUTODATA_SINGLE},
            {"OS/2 VIO", [](ne_builder& b) { b.exetyp(1).flags(0x0200); }, os2_lines("VIO", "No") + AUTODATA_NONE},
            {"OS/2 type 0", [](ne_builder& b) { b.exetyp(1).flags(0x0000); },
             os2_lines("Unknown", "No") + AUTODATA_NONE},
            {"OS/2 type 4", [](ne_builder& b) { b.exetyp(1).flags(0x0400); },
             os2_lines("Unknown", "No") + AUTODATA_NONE},
            {"OS/2 type 7, family application", [](ne_builder& b) { b.exetyp(1).flags(0x0F00); },
             os2_lines("Unknown", "Yes") + AUTODATA_NONE},
            // Only an OS/2 module has these lines; the family bit of a DOS
            // module means nothing here.
            {"DOS with the application type and family bits", [](ne_builder& b) { b.exetyp(3).flags(0x0B00); },
             "Target operating system................Real mode DOS\n" + AUTODATA_NONE},
        });
}

// Each line appears only when its field is set, and for the address pairs the segment alone
// decides. ne_sssp holds the segment in its high half, so 0x00020100 prints as #0002:0100, while
// 0x0000FFFE has segment 0 and prints nothing. The heap of 0x8000 must read 32768, not a negative
// number. The "Initial DS" line follows the segment number and the automatic data line follows the
// flags, which is why autodata(3) still expects the line for none.
TEST(HeaderInformation, RegistersHeapAndStack) {
    expect_header_lines(
        false,
        {
            {"entry point", [](ne_builder& b) { b.start(1, 0x10); },
             WINDOWS_LINE + "Initial CS:IP..........................#0001:0010\n" + AUTODATA_NONE},
            {"entry point in upper-case hexadecimal", [](ne_builder& b) { b.start(0xABCD, 0xFFFF); },
             WINDOWS_LINE + "Initial CS:IP..........................#ABCD:FFFF\n" + AUTODATA_NONE},
            {"an offset without a segment is no entry point", [](ne_builder& b) { b.start(0, 0x10); },
             WINDOWS_LINE + AUTODATA_NONE},
            {"stack segment", [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_sssp = 0x00020100; }); },
             WINDOWS_LINE + "Initial SS:SP..........................#0002:0100\n" + AUTODATA_NONE},
            {"SP without a stack segment",
             [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_sssp = 0x0000FFFE; }); },
             WINDOWS_LINE + AUTODATA_NONE},
            {"automatic data segment", [](ne_builder& b) { b.autodata(3); },
             WINDOWS_LINE + "Initial DS.............................#0003\n" + AUTODATA_NONE},
            {"heap of 0x8000 bytes reads as unsigned",
             [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_heap = 0x8000; }); },
             WINDOWS_LINE + "Initial heap size......................32768 bytes (0x8000)\n" + AUTODATA_NONE},
            {"small heap", [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_heap = 16; }); },
             WINDOWS_LINE + "Initial heap size......................16 bytes (0x0010)\n" + AUTODATA_NONE},
            {"largest stack", [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_stack = 0xFFFF; }); },
             WINDOWS_LINE + "Initial stack size.....................65535 bytes (0xFFFF)\n" + AUTODATA_NONE},
            {"a program has no DLL initialization", [](ne_builder& b) { b.start(1, 0).flags(0x0004); },
             WINDOWS_LINE + "Initial CS:IP..........................#0001:0000\n" + AUTODATA_NONE},
        });
}

// Bits 0x0001 and 0x0002 stand for single and multiple data. Neither gives the line for none, but
// both together give no line at all. Bit 0x2000 adds the loadability warning, which comes after
// the automatic data line.
TEST(HeaderInformation, AutomaticDataAndLoadability) {
    expect_header_lines(
        false,
        {
            {"single", [](ne_builder& b) { b.flags(0x0001); }, WINDOWS_LINE + AUTODATA_SINGLE},
            {"multiple", [](ne_builder& b) { b.flags(0x0002); }, WINDOWS_LINE + AUTODATA_MULTIPLE},
            {"both bits: no line", [](ne_builder& b) { b.flags(0x0003); }, WINDOWS_LINE},
            {"not loadable", [](ne_builder& b) { b.flags(0x2000); },
             WINDOWS_LINE + AUTODATA_NONE + "Warning: File is not loadable.\n"},
        });
}

// The cases above set one or two fields at a time and so cannot show the order of the lines; this
// one sets them together.
TEST(HeaderInformation, EveryLineOfAProgramInOrder) {
    expect_header_lines(
        false, {{"OS/2 program with every field set",
                 [](ne_builder& b) {
                     // 0x2B01 is 0x2000 for not loadable, 0x0800 for family, 0x0300 for PM and
                     // 0x0001 for single data.
                     b.exetyp(1).flags(0x2B01).start(2, 0x1234).autodata(3);
                     b.patch_header([](ne::ne_header& h) {
                         // Segment 3 and offset 0x0800 in one value; the heap and stack below
                         // print in decimal and hexadecimal, 1024 (0x0400) and 8192 (0x2000).
                         h.ne_sssp = 0x00030800;
                         h.ne_heap = 0x0400;
                         h.ne_stack = 0x2000;
                     });
                 },
                 os2_lines("PM", "Yes") +
                     "Initial CS:IP..........................#0002:1234\n"
                     "Initial SS:SP..........................#0003:0800\n"
                     "Initial DS.............................#0003\n"
                     "Initial heap size......................1024 bytes (0x0400)\n"
                     "Initial stack size.....................8192 bytes (0x2000)\n" +
                     AUTODATA_SINGLE + "Warning: File is not loadable.\n"}});
}

// Bit 0x0004 chooses per process over one time, and 0x0006 adds multiple data to it. The line
// needs an entry point: with segment 0 it is left out even when the bit is set. Programs never
// show it, as the last case of the registers test checks.
TEST(HeaderInformation, DllInitialization) {
    expect_header_lines(
        true,
        {
            {"one time", [](ne_builder& b) { b.start(1, 0x20).flags(0x0001); },
             WINDOWS_LINE + "Initial CS:IP..........................#0001:0020\n" +
                 "DLL initialization.....................One time\n" + AUTODATA_SINGLE},
            {"per process", [](ne_builder& b) { b.start(1, 0x20).flags(0x0006); },
             WINDOWS_LINE + "Initial CS:IP..........................#0001:0020\n" +
                 "DLL initialization.....................Per process\n" + AUTODATA_MULTIPLE},
            {"no entry point: no initialization line", [](ne_builder& b) { b.start(0, 0x20).flags(0x0004); },
             WINDOWS_LINE + AUTODATA_NONE},
            {"every line of a DLL in order",
             [](ne_builder& b) {
                 // 0x2305 is not loadable, PM, per process and single data; without 0x0800 the
                 // family answer is No.
                 b.exetyp(1).flags(0x2305).start(1, 0x10).autodata(2);
                 b.patch_header([](ne::ne_header& h) {
                     // The stack offset is 0 here, yet the line is printed because the segment is
                     // 2. ne_stack is not set, so no stack size is expected between the heap and
                     // the initialization line.
                     h.ne_sssp = 0x00020000;
                     h.ne_heap = 0x0100;
                 });
             },
             os2_lines("PM", "No") +
                 "Initial CS:IP..........................#0001:0010\n"
                 "Initial SS:SP..........................#0002:0000\n"
                 "Initial DS.............................#0002\n"
                 "Initial heap size......................256 bytes (0x0100)\n"
                 "DLL initialization.....................Per process\n" +
                 AUTODATA_SINGLE + "Warning: File is not loadable.\n"},
        });
}

}  // namespace
}  // namespace nepeek_test
