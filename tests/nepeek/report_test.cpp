// A first whole report: a program that imports by ordinal from a system
// module and by name from a DLL of its own.
#include <gtest/gtest.h>

#include "nepeek/help_text.h"
#include "tests/nepeek/run_nepeek_helper.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// The title, header, module and import parts come out in one report. The import met first,
// KERNEL.3, is listed last, because references go by their text and "DoWork" sorts before
// "GETVERSION".
TEST(Report, ProgramWithNamedImports) {
    ne_builder b;
    b.program("HELLO").exetyp(2).autodata(2).start(1, 0x10);
    // Relocations name a module by its place in this order, counted from 1: KERNEL is 1 and MYDLL
    // is 2. Swapping the two calls would change what both imports below refer to.
    b.module_ref("KERNEL").module_ref("MYDLL");
    const std::uint16_t name = b.imported_name("DoWork");
    b.add_segment(code_segment(32)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 4, 2, name)));
    // Added second, so this is the segment that autodata(2) names and that the report gives as
    // Initial DS #0002. The automatic data line still says None: the segment number alone does not
    // change it.
    b.add_segment(data_segment(16));
    EXPECT_EQ(peek(b.build(), {}, "hello.exe"),
              (run_result{BANNER +
                              "Dump of the .EXE file -- hello.exe\n\n"
                              "Header information\n\n"
                              "Target operating system................Windows\n"
                              "Initial CS:IP..........................#0001:0010\n"
                              "Initial DS.............................#0002\n"
                              "Automatic data segment.................None\n"
                              "\n"
                              "DLLs called by this program\n\n"
                              "   KERNEL\n"
                              "   MYDLL\n"
                              "\n\n"
                              "Imported references\n\n"
                              "   DoWork\n"
                              "   GETVERSION (KERNEL.3)\n",
                          "", 0}));
}

TEST(Report, HelpAndVersionAnswerAtOnce) {
    const run_result help{std::string(nepeek::help_text()), "", 0};
    const run_result version{"nepeek (NE tools) " NE_TOOLS_VERSION "\n", "", 0};
    struct answer_case {
        std::vector<std::string> args;
        run_result expected;
    };
    // Arguments are taken from left to right and the first one that settles the run wins. So "-x"
    // after "--version" is never reported, while "-x" before it ends the run with exit code 1.
    const std::vector<answer_case> cases = {
        {{"--help"}, help},
        {{"--version"}, version},
        {{"app.exe", "--help"}, help},                // nothing is opened
        {{"-IMPORT", "a=b.1", "--version"}, version},  // the list of values ends there
        {{"--Help"}, help},                           // switches match in any letter case
        {{"--version", "-x"}, version},               // before anything after it is read
        {{"-x", "--version"}, {"Fatal error: Unknown command switch \"-x\".\n", "", 1}},
        {{"--hel"}, {"Fatal error: Unknown command switch \"--hel\".\n", "", 1}},
        {{"@opts", "app.exe"}, help},                 // from a command file too
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Only opts.cmd exists here, so the case with app.exe and "--help" would fail if the
        // program were opened first.
        io::memory_files files;
        // The case passes "@opts" without an extension, and the reader has to find it under this
        // name.
        files.add("opts.cmd", {'-', '-', 'h', 'e', 'l', 'p', '\n'});
        EXPECT_EQ(run_args(c.args, files), c.expected);
    }
    // The cases compare help with help_text() itself and would pass whatever it said, so one line
    // of it is checked literally.
    EXPECT_NE(help.out.find("Usage: nepeek [SWITCH]... FILE\n"), std::string::npos);
}

// A run without arguments counts as a failure: exit code 1, though the usage goes to the same
// output as a report.
TEST(Report, NoArgumentsWritesTheUsage) {
    EXPECT_EQ(run_args({}),
              (run_result{"NEPEEK: 4.0\n\n"
                          "      NEPEEK filename               Windows .EXE or .DLL file name\n"
                          "             -impmake               Make an import names file (.IMP)\n"
                          "             @filename              Use an import names file (.IMP)\n",
                          "", 1}));
}

}  // namespace
}  // namespace nepeek_test
