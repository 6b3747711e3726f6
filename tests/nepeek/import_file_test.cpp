// -impmake: the import names file of a DLL, and the file read back with
// @file when a program that imports from the DLL is dumped.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline/comtree.h"
#include "cmdline/session.h"
#include "io/visible_text.h"
#include "nepeek/import_file.h"
#include "nepeek/report.h"
#include "tests/nepeek/run_nepeek_helper.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// The comment lines that open every import names file.
std::string file_header(const std::string& file_name) {
    return "!\n!       Imports from DLL file " + file_name + "\n!\n\n";
}

// An import names file: the header, the lines, two empty lines.
std::string import_file(const std::string& file_name, const std::string& lines) {
    return file_header(file_name) + lines + "\n\n";
}

run_result written(const std::string& text) { return {text, "", 0}; }

// The comment line that stands for a name no line can give back.
std::string not_written(unsigned ordinal) {
    return "!       Ordinal " + std::to_string(ordinal) + " not written: its name cannot be read back\n";
}

// A DLL whose module name is MyDll, with the description every
// non-resident table begins with.
ne_builder my_dll() {
    ne_builder b;
    b.dll("MyDll").add_segment(code_segment(16)).description("My DLL");
    return b;
}

TEST(ImportFile, NamesOfBothTablesInOrdinalOrder) {
    ne_builder b = my_dll();
    b.resident_name("InitLib", 1)
        .resident_name("3dFunc", 3)     // begins with a digit: written with a backslash
        .resident_name("0042nd", 4)
        .resident_name("DoWork", 12)    // in both tables: written once
        .nonresident_name("DoWork", 12)
        .nonresident_name("Init", 2)
        .nonresident_name("beta", 7)
        .nonresident_name("Alpha", 7)
        .nonresident_name("ALPHA", 7)   // the same name as Alpha, ignoring case: written once
        .nonresident_name("Last", 65535)
        .nonresident_name("Hundred", 100)
        .nonresident_name("NinetyNine", 99)
        .nonresident_name("Zero", 0);
    EXPECT_EQ(peek(b.build(), {"-impmake"}, "MYDLL.DLL"),
              written(import_file("MYDLL.DLL",
                                  "-IMPORT Zero=MYDLL.0\n"
                                  "-IMPORT InitLib=MYDLL.1\n"
                                  "-IMPORT Init=MYDLL.2\n"
                                  "-IMPORT \\3dFunc=MYDLL.3\n"
                                  "-IMPORT \\0042nd=MYDLL.4\n"
                                  "-IMPORT Alpha=MYDLL.7\n"
                                  "-IMPORT beta=MYDLL.7\n"
                                  "-IMPORT DoWork=MYDLL.12\n"
                                  "-IMPORT NinetyNine=MYDLL.99\n"
                                  "-IMPORT Hundred=MYDLL.100\n"
                                  "-IMPORT Last=MYDLL.65535\n")));
}

TEST(ImportFile, OnlyTheHeaderWithoutNames) {
    struct case_ {
        const char* what;
        ne_builder dll;
        std::string lines;
    };
    ne_builder no_table;
    no_table.dll("MyDll").add_segment(code_segment(16)).resident_name("InitLib", 1);
    ne_builder description_only = my_dll();
    ne_builder empty_table = my_dll();
    empty_table.nonresident_table_bytes({0});

    for (const case_& c : {case_{"no non-resident table", no_table, "-IMPORT InitLib=MYDLL.1\n"},
                           case_{"only the module name and the description", description_only, ""},
                           case_{"only the zero byte", empty_table, ""}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek(c.dll.build(), {"-impmake"}, "MYDLL.DLL"), written(import_file("MYDLL.DLL", c.lines)));
    }
}

TEST(ImportFile, ProgramFileIsTreatedAlike) {
    ne_builder b;
    b.program("Hello").add_segment(code_segment(16)).description("Hello program").nonresident_name("Main", 1);
    EXPECT_EQ(peek(b.build(), {"-impmake"}, "hello.exe"), written(import_file("hello.exe", "-IMPORT Main=HELLO.1\n")));
}

TEST(ImportFile, ImportSwitchesOfTheSameRunAreNotWritten) {
    ne_builder b = my_dll();
    b.nonresident_name("Init", 2);
    EXPECT_EQ(peek(b.build(), {"-IMPORT", "X=OTHER.1", "Mine=MYDLL.3", "Init=MYDLL.2", "-impmake"}, "MYDLL.DLL"),
              written(import_file("MYDLL.DLL", "-IMPORT Init=MYDLL.2\n")));
}

TEST(ImportFile, ModuleWhenTheResidentTableHasNoEntry) {
    // No module name: the file name without directory and extension stands in.
    ne_builder b = my_dll();
    b.resident_table_bytes({0}).nonresident_name("Init", 2);
    EXPECT_EQ(peek(b.build(), {"-impmake"}, "dlls/mydll.dll"),
              written(import_file("dlls/mydll.dll", "-IMPORT Init=MYDLL.2\n")));
}

TEST(ImportFile, NamesAreTextsUpToAZeroByte) {
    ne_builder b = my_dll();
    b.nonresident_name(std::string("Ab\0cd", 5), 5).nonresident_name(std::string("\0x", 2), 6);
    EXPECT_EQ(peek(b.build(), {"-impmake"}, "MYDLL.DLL"),
              written(import_file("MYDLL.DLL", "-IMPORT Ab=MYDLL.5\n" + not_written(6))));
}

TEST(ImportFile, NonResidentTableCutShortEndsWithItsLastWholeEntry) {
    struct cut_case {
        const char* what;
        bytes table;
        std::string lines;
    };
    bytes whole;
    put_pascal(whole, "My DLL");
    put_u16(whole, 0);
    put_pascal(whole, "Good");
    put_u16(whole, 4);

    auto with = [&whole](bytes tail) {
        bytes table = whole;
        table.insert(table.end(), tail.begin(), tail.end());
        return table;
    };
    const std::vector<cut_case> cases = {
        {"no zero byte", whole, "-IMPORT Good=MYDLL.4\n"},
        {"name cut", with({10, 'C', 'u', 't'}), "-IMPORT Good=MYDLL.4\n"},
        {"ordinal cut", with({3, 'C', 'u', 't', 9}), "-IMPORT Good=MYDLL.4\n"},
        {"description cut", {6, 'M', 'y'}, ""},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b = my_dll();
        b.nonresident_table_bytes(c.table);
        EXPECT_EQ(peek(b.build(), {"-impmake"}, "MYDLL.DLL"), written(import_file("MYDLL.DLL", c.lines)));
    }
}

// A report over tables held in memory, for write_import_file and
// write_import_line on their own.
class import_file_direct : public ::testing::Test {
protected:
    import_file_direct() {
        run.session.sym_ignore_case = true;
        const std::string name = "MYDLL.DLL";
        name.copy(run.settings.exe_name.data(), name.size());
        put_pascal(resident, "MyDll");
        put_u16(resident, 0);
        put_u8(resident, 0);
        run.image.resident_names = resident;
    }

    // Everything the run wrote, and whether it ended.
    std::string write_file(bool& ended) {
        ended = false;
        try {
            nepeek::write_import_file(run);
            run.out.flush();
        } catch (const cmdline::run_end&) {
            ended = true;
        }
        return out.str();
    }

    std::ostringstream out, err;
    std::istringstream in;
    io::memory_files files;
    nepeek::report run{{out, err, in}, files};
    bytes resident;
};

TEST_F(import_file_direct, OutOfMemoryWritesNoPartOfTheFile) {
    bytes nonresident;
    put_pascal(nonresident, "My DLL");
    put_u16(nonresident, 0);
    for (std::uint16_t ordinal = 1; ordinal <= 200; ++ordinal) {
        put_pascal(nonresident, "Name" + std::to_string(ordinal));
        put_u16(nonresident, ordinal);
    }
    put_u8(nonresident, 0);
    run.image.nonresident_names = nonresident;
    // Room for a few dozen of the 200 nodes.
    run.session.memory_limit = 2000;

    bool ended = false;
    EXPECT_EQ(write_file(ended), "Fatal error: Out of memory.\n");
    EXPECT_TRUE(ended);
}

TEST_F(import_file_direct, LineOnlyForAKeyOfTheModuleWithFiveDigitsBeforeItsEqualsSign) {
    struct line_case {
        std::string key;
        std::string line;
    };
    const std::vector<line_case> cases = {
        {"MYDLL.00012=DoWork", "-IMPORT DoWork=MYDLL.12\n"},
        {"MYDLL.00000=Zero", "-IMPORT Zero=MYDLL.0\n"},
        {"MYDLL.65535=Last", "-IMPORT Last=MYDLL.65535\n"},
        {"MYDLL.00012=12ab", "-IMPORT \\12ab=MYDLL.12\n"},
        {"MYDLL.00007=a=b", not_written(7)},
        {"MYDLL.5", ""},            // a name given with -IMPORT
        {"MYDLL", ""},
        {"MY=DLL.5", ""},
        {"MYDLL.Name=Name", ""},
        {"MYDLL.=x", ""},
        {"MYDLL.0012=x", ""},       // four digits
        {"MYDLL.000123=x", ""},     // six
        {"MYDLL.0001a=x", ""},
        {"MYDLL00012=x", ""},
        {"OTHER.00012=x", ""},      // not the module's
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.key);
        out.str("");
        nepeek::write_import_line(run, "MYDLL", &cmdline::sym_make_node(run.session, c.key));
        run.out.flush();
        EXPECT_EQ(out.str(), c.line);
    }
}

// A program that imports ordinals 2, 5 and 12 of MYDLL and ordinal 3 of KERNEL.
bytes importing_program() {
    ne_builder b;
    b.program("HELLO").exetyp(2).autodata(2).start(1, 0x10);
    b.module_ref("MYDLL").module_ref("KERNEL");
    b.add_segment(code_segment(32)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 2))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 4, 1, 5))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 8, 1, 12))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 12, 2, 3)));
    b.add_segment(data_segment(16));
    return b.build();
}

// The report of importing_program() with these imported references lines;
// a program like it that imports from other modules names them in `dlls`.
std::string program_report(const std::string& references, const std::string& dlls = "   MYDLL\n   KERNEL\n") {
    return BANNER +
           "Dump of the .EXE file -- hello.exe\n\n"
           "Header information\n\n"
           "Target operating system................Windows\n"
           "Initial CS:IP..........................#0001:0010\n"
           "Initial DS.............................#0002\n"
           "Automatic data segment.................None\n"
           "\n"
           "DLLs called by this program\n\n" +
           dlls +
           "\n\n"
           "Imported references\n\n" +
           references;
}

// Writes the import names file of `dll` (MYDLL.DLL) and files it under
// `saved_as`, as a user redirecting the output would.
std::string make_import_file(const bytes& dll, io::memory_files& files, const std::string& saved_as) {
    files.add("MYDLL.DLL", dll);
    const run_result made = run_args({"-impmake", "MYDLL.DLL"}, files);
    EXPECT_EQ(made.status, 0);
    files.add(saved_as, std::vector<std::uint8_t>(made.out.begin(), made.out.end()));
    return made.out;
}

TEST(ImportFile, RoundTripNamesTheProgramsOrdinalImports) {
    ne_builder b = my_dll();
    b.resident_name("InitLib", 1).nonresident_name("Init", 2).nonresident_name("DoWork", 12);
    struct saved_case {
        std::string saved_as;
        std::string argument;
    };
    // The default extension of command files applies unless the name has one.
    for (const saved_case& c : {saved_case{"MYDLL.IMP", "@MYDLL.IMP"}, saved_case{"mydll.cmd", "@mydll"}}) {
        SCOPED_TRACE(c.argument);
        io::memory_files files;
        EXPECT_EQ(make_import_file(b.build(), files, c.saved_as),
                  import_file("MYDLL.DLL",
                              "-IMPORT InitLib=MYDLL.1\n-IMPORT Init=MYDLL.2\n-IMPORT DoWork=MYDLL.12\n"));
        files.add("hello.exe", importing_program());
        EXPECT_EQ(run_args({c.argument, "hello.exe"}, files),
                  written(program_report("   DoWork (MYDLL.12)\n"
                                         "   GETVERSION (KERNEL.3)\n"
                                         "   Init (MYDLL.2)\n"
                                         "   MYDLL.5\n")));
    }
}

TEST(ImportFile, RoundTripWithTheLongestModuleALineHolds) {
    // "Init=", the module and ".2" make the longest token of a line: 254
    // characters and the line end.
    const std::string module(247, 'M');
    ne_builder dll;
    dll.dll(module).add_segment(code_segment(16)).description("My DLL").nonresident_name("Init", 2);
    io::memory_files files;
    EXPECT_EQ(make_import_file(dll.build(), files, "LONG.IMP"),
              import_file("MYDLL.DLL", "-IMPORT Init=" + module + ".2\n"));

    ne_builder program;
    program.program("HELLO").exetyp(2).autodata(2).start(1, 0x10).module_ref(module);
    program.add_segment(code_segment(32).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 2)));
    program.add_segment(data_segment(16));
    files.add("hello.exe", program.build());
    EXPECT_EQ(run_args({"@LONG.IMP", "hello.exe"}, files),
              written(program_report("   Init (" + module + ".2)\n", "   " + module + "\n")));
}

// A program that imports ordinal 5 of MYDLL alone.
bytes importing_ordinal_5() {
    ne_builder b;
    b.program("HELLO").exetyp(2).autodata(2).start(1, 0x10).module_ref("MYDLL");
    b.add_segment(code_segment(32).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 5)));
    b.add_segment(data_segment(16));
    return b.build();
}

// A name that the symbol rules refuse as it stands is written with the
// backslashes they read, and read back it names the import; a name that no
// escape brings through a command file gets a comment line, so the file
// still reads back and names nothing else.
struct written_name_case {
    const char* what;
    std::string name;
    std::optional<std::string> written;  // the symbol as written; none for the comment
};

void PrintTo(const written_name_case& c, std::ostream* os) { *os << c.what; }

class written_names : public ::testing::TestWithParam<written_name_case> {};

TEST_P(written_names, ReadBack) {
    const written_name_case& c = GetParam();
    ne_builder b = my_dll();
    b.nonresident_name(c.name, 5);
    io::memory_files files;
    const std::string line = c.written ? "-IMPORT " + *c.written + "=MYDLL.5\n" : not_written(5);
    EXPECT_EQ(make_import_file(b.build(), files, "MYDLL.IMP"), import_file("MYDLL.DLL", line));
    files.add("hello.exe", importing_ordinal_5());
    const std::string shown = c.written ? io::visible(c.name) + " (MYDLL.5)" : "MYDLL.5";
    EXPECT_EQ(run_args({"@MYDLL.IMP", "hello.exe"}, files),
              written(program_report("   " + shown + "\n", "   MYDLL\n")));
}

const std::string longest_name(246, 'n');  // the line's word is then 254 characters
const std::string dots(123, '.');          // 246 characters with their backslashes

INSTANTIATE_TEST_SUITE_P(
    ImportFile, written_names,
    ::testing::Values(
        written_name_case{"a plain name", "Do_Work$2?", "Do_Work$2?"},
        written_name_case{"a '.'", "My.Func", "My\\.Func"},
        written_name_case{"a leading digit", "9lives", "\\9lives"},
        written_name_case{"a leading '@'", "@f", "\\@f"},
        written_name_case{"a later '@'", "f@4", "f@4"},
        written_name_case{"a leading '-'", "-x", "\\-x"},
        written_name_case{"a leading '%'", "%ENVNAME", "\\%ENVNAME"},
        written_name_case{"a backslash", "a\\b", "a\\\\b"},
        written_name_case{"a final backslash", "ab\\", "ab\\\\"},
        written_name_case{"a '*'", "a*b", "a\\*b"},
        written_name_case{"a byte from 0x80 up", "Caf\xe9", "Caf\\\xe9"},
        written_name_case{"the longest name", longest_name, longest_name},
        written_name_case{"the most escapes", dots, [] {
                              std::string escaped;
                              for (char c : dots) escaped += std::string("\\") + c;
                              return escaped;
                          }()},
        written_name_case{"an '='", "a=b", std::nullopt},
        written_name_case{"an '=' and then a '.'", "a=b.5", std::nullopt},
        written_name_case{"a blank", "a b", std::nullopt},
        written_name_case{"a '!' inside", "a!b", std::nullopt},
        written_name_case{"a leading '!'", "!bang", std::nullopt},
        written_name_case{"a tab", "a\tb", std::nullopt},
        written_name_case{"a control character", "a\x01" "b", std::nullopt},
        written_name_case{"a name too long", longest_name + "n", std::nullopt},
        written_name_case{"too long with its backslashes", dots + ".", std::nullopt}));

// Names in both tables, a digit-led resident name, names that need escapes
// and one name in both tables make one file, and read back it names every
// import of a program that calls them by ordinal.
TEST(ImportFile, RoundTripOfNamesFromBothTables) {
    ne_builder dll = my_dll();
    dll.resident_name("Open", 1).resident_name("3DFX", 2).resident_name("Both", 3);
    dll.nonresident_name("Both", 3).nonresident_name("My.Close", 4).nonresident_name("@Query", 5);
    dll.nonresident_name("a=b", 6);
    io::memory_files files;
    EXPECT_EQ(make_import_file(dll.build(), files, "MYDLL.IMP"),
              import_file("MYDLL.DLL",
                          "-IMPORT Open=MYDLL.1\n"
                          "-IMPORT \\3DFX=MYDLL.2\n"
                          "-IMPORT Both=MYDLL.3\n"
                          "-IMPORT My\\.Close=MYDLL.4\n"
                          "-IMPORT \\@Query=MYDLL.5\n" +
                              not_written(6)));

    ne_builder program;
    program.program("HELLO").exetyp(2).autodata(2).start(1, 0x10).module_ref("MYDLL");
    segment code = code_segment(32);
    for (std::uint16_t ordinal = 1; ordinal <= 6; ++ordinal) {
        code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, static_cast<std::uint16_t>(4 * ordinal), 1, ordinal));
    }
    program.add_segment(code).add_segment(data_segment(16));
    files.add("hello.exe", program.build());
    EXPECT_EQ(run_args({"@MYDLL.IMP", "hello.exe"}, files),
              written(program_report("   3DFX (MYDLL.2)\n"
                                     "   @Query (MYDLL.5)\n"
                                     "   Both (MYDLL.3)\n"
                                     "   My.Close (MYDLL.4)\n"
                                     "   MYDLL.6\n"
                                     "   Open (MYDLL.1)\n",
                                     "   MYDLL\n")));
}

// A module name that a line cannot hold as written: each name gets the
// comment line, and reading the file back names nothing.
TEST(ImportFile, ModuleNameThatCannotBeReadBack) {
    for (const std::string module : {"MY.DLL", "MY DLL", "MY*DLL", "MYDLL\\", "MY!DLL", "MY\tDLL"}) {
        SCOPED_TRACE(module);
        ne_builder dll;
        dll.dll(module).add_segment(code_segment(16)).description("My DLL").resident_name("Open", 1);
        dll.nonresident_name("Close", 2);
        const std::string comment = " not written: the module name cannot be read back\n";
        io::memory_files files;
        EXPECT_EQ(make_import_file(dll.build(), files, "MYDLL.IMP"),
                  import_file("MYDLL.DLL", "!       Ordinal 1" + comment + "!       Ordinal 2" + comment));
        files.add("hello.exe", importing_ordinal_5());
        EXPECT_EQ(run_args({"@MYDLL.IMP", "hello.exe"}, files),
                  written(program_report("   MYDLL.5\n", "   MYDLL\n")));
    }
    // An '=' and a final '*' stay: the value's first '=' is the one before
    // the module, and the module is kept as written.
    for (const std::string module : {"MY=DLL", "MYDLL*"}) {
        SCOPED_TRACE(module);
        ne_builder dll;
        dll.dll(module).add_segment(code_segment(16)).description("My DLL").resident_name("Open", 1);
        EXPECT_EQ(peek(dll.build(), {"-impmake"}, "MYDLL.DLL"),
                  written(import_file("MYDLL.DLL", "-IMPORT Open=" + module + ".1\n")));
    }
}

TEST(ImportFile, ThousandsOfNamesMakeAFileThatReadsBack) {
    // As many as a non-resident table of less than 64 KB holds with these names.
    constexpr int NAMES = 3000;
    ne_builder b = my_dll();
    std::string lines;
    for (int ordinal = NAMES; ordinal >= 1; --ordinal) {
        b.nonresident_name("Function" + std::to_string(ordinal), static_cast<std::uint16_t>(ordinal));
    }
    for (int ordinal = 1; ordinal <= NAMES; ++ordinal) {
        lines += "-IMPORT Function" + std::to_string(ordinal) + "=MYDLL." + std::to_string(ordinal) + "\n";
    }
    io::memory_files files;
    EXPECT_EQ(make_import_file(b.build(), files, "MYDLL.IMP"), import_file("MYDLL.DLL", lines));
    files.add("hello.exe", importing_program());
    EXPECT_EQ(run_args({"@MYDLL.IMP", "hello.exe"}, files),
              written(program_report("   Function12 (MYDLL.12)\n"
                                     "   Function2 (MYDLL.2)\n"
                                     "   Function5 (MYDLL.5)\n"
                                     "   GETVERSION (KERNEL.3)\n")));
}

}  // namespace
}  // namespace nepeek_test
