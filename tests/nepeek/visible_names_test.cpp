// Names that hold control characters: every section of the report and the
// messages that name the file write them in the caret form, and an import
// names file, which could not read such a name back, gives it a comment line
// in its place; so a report and a file keep exactly the lines that plain
// names give them, while the trees still sort and merge on the stored bytes
// and the file is opened by the name as it was given.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builder/extender_builder.h"
#include "tests/builder/resource_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

std::size_t line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Every kind of name the report of a DLL shows, and its import names file.
struct dll_names {
    std::string file;  // as opened
    std::string label;  // the file's base name, which labels the exports
    std::string module;
    std::string resident;     // exported, ordinal 1
    std::string nonresident;  // exported, ordinal 2
    std::string import_module;
    std::string procedure;  // imported by name
    // Names ordinal 7 of the import module; stored, it is the -IMPORT
    // symbol as typed, with a backslash before each byte that is not a
    // symbol character.
    std::string user_symbol;
    std::string language;  // of the version strings
    std::string version_key;
    std::string version_value;
};

// The version resource's strings; the stored texts of a case have the same
// lengths as the plain ones, so the resource has the same size.
version_description version_of(const dll_names& n) {
    version_description described;
    described.languages = {{n.language, {{n.version_key, n.version_value}}}};
    return described;
}

bytes dll_with(const dll_names& n) {
    ne_builder b;
    b.dll(n.module).description("Library").module_ref(n.import_module);
    const std::uint16_t procedure = b.imported_name(n.procedure);
    b.add_segment(code_segment(0x20)
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x00, 1, procedure))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 7))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 1, 9)));
    b.fixed_entries(1, {{0x0010}, {0x0014}});
    b.resident_name(n.resident, 1).nonresident_name(n.nonresident, 2);
    windows_resources r;
    r.add({ne::RT_VERSION, 1, version_resource(version_of(n))});
    r.add_to(b);
    return b.build();
}

std::vector<std::string> arguments(const dll_names& stored, std::vector<std::string> options) {
    options.insert(options.begin(), {"-IMPORT", stored.user_symbol + "=" + stored.import_module + ".7"});
    options.push_back(stored.file);
    return options;
}

// The whole report of dll_with() with -resources, given the names as written.
std::string full_report(const dll_names& shown) {
    std::string key_label = shown.version_key;
    key_label.resize(39, '.');
    return BANNER + dll_title(shown.file) + DEFAULT_HEADER + dlls_called("   " + shown.import_module + "\n") +
           exported_entry_points("   " + shown.resident + " (" + shown.label + ".1)\n   " + shown.nonresident +
                                 " (" + shown.label + ".2)\n") +
           "Resources\n\n   VERSION      #1                        176 bytes  moveable\n\n\n"
           "Version information\n\n"
           "File version...........................1.0.0.0\n"
           "Product version........................1.0.0.0\n"
           "File flags.............................None\n"
           "Operating system.......................DOS, Windows 16-bit\n"
           "File type..............................DLL\n" +
           shown.language + "\n" + key_label + shown.version_value + "\n\n" +
           imported_references("   " + shown.procedure + "\n   " + shown.import_module + ".9\n   " +
                               shown.user_symbol + " (" + shown.import_module + ".7)\n");
}

// The import names file of dll_with(), given its two lines.
std::string import_names_file(const dll_names& shown, const std::string& lines) {
    return "!\n!       Imports from DLL file " + shown.file + "\n!\n\n" + lines + "\n\n";
}

TEST(VisibleNames, EverySectionWritesControlCharactersInCaretForm) {
    struct names_case {
        const char* what;
        dll_names stored;
        dll_names shown;
        // A name or module with a control character cannot be read back
        // from an import names file: its line is a comment.
        std::string import_lines;
    };
    const std::vector<names_case> cases = {
        {"plain names, written as they are",
         {"test.dll", "", "MyLib", "Resident", "NonResident", "mydll", "GetThing", "UserName", "040904E4",
          "Comments", "Some text"},
         {"test.dll", "test", "MYLIB", "Resident", "NonResident", "mydll", "GetThing", "UserName", "040904E4",
          "Comments", "Some text"},
         "-IMPORT Resident=MYLIB.1\n-IMPORT NonResident=MYLIB.2\n"},
        {"names with a line end, a tab, an escape sequence, 0x7F and a high byte",
         {"te\x1b[2Jst.dll", "", "My\nLib", "Res\x7f" "dent", "Caf\xe9\tResident", "my\x1b[1mdll", "Get\nThing",
          "Us\\\ter\\\x7f", "0409\r4E4", "Comm\x01nts", "Some\ttext"},
         {"te^[[2Jst.dll", "te^[[2Jst", "MY^JLIB", "Res^?dent", "Caf\xe9^IResident", "my^[[1mdll", "Get^JThing",
          "Us^Ier^?", "0409^M4E4", "Comm^Ants", "Some^Itext"},
         "!       Ordinal 1 not written: the module name cannot be read back\n"
         "!       Ordinal 2 not written: the module name cannot be read back\n"},
    };
    const dll_names& plain = cases[0].stored;
    io::memory_files plain_files;
    plain_files.add(plain.file, dll_with(plain));
    for (const names_case& c : cases) {
        SCOPED_TRACE(c.what);
        io::memory_files files;
        files.add(c.stored.file, dll_with(c.stored));
        const run_result report = run_args(arguments(c.stored, {"-resources"}), files);
        EXPECT_EQ(report, (run_result{full_report(c.shown), "", 0}));
        const run_result made = run_args(arguments(c.stored, {"-impmake"}), files);
        EXPECT_EQ(made, (run_result{import_names_file(c.shown, c.import_lines), "", 0}));

        // As many lines as plain names give.
        EXPECT_EQ(line_count(report.out), line_count(run_args(arguments(plain, {"-resources"}), plain_files).out));
        EXPECT_EQ(line_count(made.out), line_count(run_args(arguments(plain, {"-impmake"}), plain_files).out));
    }
}

TEST(VisibleNames, ForgedExportLineStaysOneLine) {
    ne_builder b;
    b.dll("MOD").description("Library").add_segment(code_segment(16)).fixed_entries(1, {{0x0000}, {0x0004}});
    b.nonresident_name("Good\n; forged . 1\tEvil", 1).nonresident_name("Good\n-IMPORT Forged=MOD.1\tEvil", 2);
    const bytes dll = b.build();
    EXPECT_EQ(peek(dll, {}, "test.dll"),
              (run_result{BANNER + dll_title("test.dll") + DEFAULT_HEADER +
                              exported_entry_points("   Good^J; forged . 1^IEvil (test.1)\n"
                                                    "   Good^J-IMPORT Forged=MOD.1^IEvil (test.2)\n"),
                          "", 0}));
    EXPECT_EQ(peek(dll, {"-impmake"}, "test.dll"),
              (run_result{"!\n!       Imports from DLL file test.dll\n!\n\n"
                          "!       Ordinal 1 not written: its name cannot be read back\n"
                          "!       Ordinal 2 not written: its name cannot be read back\n\n\n",
                          "", 0}));
}

// The file is opened by the name as given (the default extension added to
// it), and that name is written in its visible form wherever it is shown.
TEST(VisibleNames, FileNameWithALineEnd) {
    ne_builder b;
    b.dll("MOD").description("Library").add_segment(code_segment(16)).fixed_entries(1, {{0x0000}});
    b.nonresident_name("Entry", 1);
    const std::string name = "evil\nname";
    io::memory_files files;
    files.add(name + ".exe", b.build());
    files.add("one\nbyte.dll", {0x4D});
    files.add("text\n.dll", {'T', 'e', 'x', 't', '\n'});

    EXPECT_EQ(run_args({name}, files),
              (run_result{BANNER + dll_title("evil^Jname.exe") + DEFAULT_HEADER +
                              exported_entry_points("   Entry (evil^Jname.1)\n"),
                          "", 0}));
    EXPECT_EQ(run_args({"-impmake", name}, files),
              (run_result{"!\n!       Imports from DLL file evil^Jname.exe\n!\n\n-IMPORT Entry=MOD.1\n\n\n", "", 0}));
    EXPECT_EQ(run_args({"missing\n\x1b[2J.dll"}, files),
              fatal_after_banner("Cannot open .EXE file -- File not found \"missing^J^[[2J.dll\"."));
    EXPECT_EQ(run_args({"one\nbyte.dll"}, files), unexpected_eof("one^Jbyte.dll"));
    EXPECT_EQ(run_args({"text\n.dll"}, files), not_windows("text^J.dll"));
}

// The referenced names are sorted and kept once on their stored bytes,
// ignoring letter case: "X\n" and "x\n" are one name, "X^J" as stored is
// another, and a byte 0x01 sorts before 0x7F although "^A" would follow
// "^?". The import names file keeps its keys in the same way.
TEST(VisibleNames, TreesSortAndMergeOnTheStoredBytes) {
    ne_builder program;
    program.program("APP").module_ref("MYDLL");
    segment code = code_segment(0x20);
    std::uint16_t at = 0;
    for (const char* name : {"Zed\x7f", "X^J", "Zed\x01", "X\n", "x\n"}) {
        code.reloc(import_name(ne::NR_STYPE_FAR_POINTER, at, 1, program.imported_name(name)));
        at = static_cast<std::uint16_t>(at + 4);
    }
    program.add_segment(code);
    EXPECT_EQ(peek(program.build()),
              (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   MYDLL\n") +
                              imported_references("   X^J\n   X^J\n   Zed^A\n   Zed^?\n"),
                          "", 0}));

    ne_builder dll;
    dll.dll("MYDLL").description("Library").add_segment(code_segment(16));
    dll.nonresident_name("Name\t", 3).nonresident_name("Name^I", 3).nonresident_name("NAME\t", 3);
    EXPECT_EQ(peek(dll.build(), {"-impmake"}, "MYDLL.DLL"),
              (run_result{"!\n!       Imports from DLL file MYDLL.DLL\n!\n\n"
                          "!       Ordinal 3 not written: its name cannot be read back\n"
                          "-IMPORT Name\\^I=MYDLL.3\n\n\n",
                          "", 0}));
}

// A program bound with the extender's stub: the version and switch texts of
// its configuration block and the names of its bound DLLs, which fill eight
// written characters.
dos_stub bind_stub(const std::string& version, const std::string& switches) {
    dos_stub s;
    s.block = block_in_layout(CFG_C5).version(0x100, version).switches(0x180, switches);
    s.new_header = to_part("app");
    return s;
}

bytes bound_program(const std::string& version, const std::string& switches,
                    const std::vector<std::string>& dll_names) {
    dll_directory directory;
    for (const std::string& name : dll_names) directory.entries.push_back({name, {}});
    ne_builder application;
    application.program("BOUNDAPP").add_segment(code_segment(0x300));
    extender_builder b;
    b.stub(bind_stub(version, switches)).p2({}, "ext").directory(directory, "dir").ne(application, "app");
    return b.build().file;
}

TEST(VisibleNames, BoundProgramTextsAndDllNames) {
    struct bound_case {
        const char* what;
        std::string version, switches;
        std::vector<std::string> dlls;
        std::string shown_version, shown_switches, dll_lines;
    };
    const std::vector<bound_case> cases = {
        {"plain texts", "2.1", "-X -Y", {"doscalls", "ab"}, "2.1", "-X -Y", "   DOSCALLS  \n   AB        \n"},
        {"texts with a line end, a tab, an escape sequence, 0x7F and a high byte", "2.1\x1b[0m\xe9",
         "-X\t-Y\n-Z\x7f", {"dos\ncall", "a\tb"}, "2.1^[[0m\xe9", "-X^I-Y^J-Z^?",
         "   DOS^JCALL  \n   A^IB      \n"},
    };
    std::size_t plain_lines = 0;
    for (const bound_case& c : cases) {
        SCOPED_TRACE(c.what);
        const run_result report = peek(bound_program(c.version, c.switches, c.dlls));
        EXPECT_EQ(report, (run_result{BANNER + program_title("test.exe") + "Bound in Ravelin (RAVBIND), Version " +
                                          c.shown_version + "\nConfiguration switches: " + c.shown_switches +
                                          "\n\nBound DLLs\n\n" + c.dll_lines + "\n\n" + DEFAULT_HEADER,
                                      "", 0}));
        if (plain_lines == 0) plain_lines = line_count(report.out);
        EXPECT_EQ(line_count(report.out), plain_lines);
    }
}

}  // namespace
}  // namespace nepeek_test
