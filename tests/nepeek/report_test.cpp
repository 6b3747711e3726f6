// A first whole report: a program that imports by ordinal from a system
// module and by name from a DLL of its own.
#include <gtest/gtest.h>

#include "tests/nepeek/run_nepeek_helper.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

TEST(Report, ProgramWithNamedImports) {
    ne_builder b;
    b.program("HELLO").exetyp(2).autodata(2).start(1, 0x10);
    b.module_ref("KERNEL").module_ref("MYDLL");
    const std::uint16_t name = b.imported_name("DoWork");
    b.add_segment(code_segment(32)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 4, 2, name)));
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
