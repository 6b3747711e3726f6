// Names that hold control characters: every section and header line writes
// them in the caret form, so a listing keeps exactly the lines and fields that
// plain names give it, while every decision is still made on the stored bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/builder/codeview_builder.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Every kind of name a library's listing shows.
struct library_names {
    std::string module;
    std::string description;
    std::string resident;     // ordinal 1
    std::string nonresident;  // ordinal 2
    std::string replaced;     // ordinal 3's non-resident name, replaced by a resident one
    std::string import_module;
    std::string procedure;  // imported by name
    std::string cv_module;
    std::string cv_public;
};

ne_image library_with(const library_names& n) {
    ne_builder b;
    b.dll(n.module).description(n.description).module_ref(n.import_module);
    const std::uint16_t procedure = b.imported_name(n.procedure);
    // Every word is 0xFFFF, so each record's chain ends at its own location.
    segment code = code_segment(0x20, 0xFF);
    code.reloc(import_name(NR_STYPE_FAR_POINTER, 0x00, 1, procedure))
        .reloc(internal_movable(NR_STYPE_FAR_POINTER, 0x08, 1));
    b.add_segment(code).fixed_entries(1, {{0x0010}, {0x0014}, {0x0018}});
    b.resident_name(n.resident, 1).nonresident_name(n.nonresident, 2);
    b.nonresident_name(n.replaced, 3).resident_name("New", 3);
    b.trailing(codeview_builder("NB05")
                   .subsection(older_module_subsection({1, 0x0000, 0x0020, n.cv_module, {}}))
                   .subsection(publics_subsection({{1, 0x0010, 0x81, n.cv_public, {}}}))
                   .build());
    return b.build_image();
}

// The whole listing of library_with(), given the names as they are written.
std::string full_listing(const library_names& shown, const ne_image& image) {
    const std::string entries = "\t1\t0010\t1\t" + padded(shown.resident) + "\n" +
                                "\t1\t0014\t2\t" + padded(shown.nonresident) + "\n" +
                                "\t1\t0018\t3\t" + padded("New") + "\n";
    const std::string relocs =
        reloc_line(1, 0x00, "[i] " + shown.import_module + " " + shown.procedure + "\tPTR") +
        reloc_line(1, 0x08, "[n] " + shown.resident + " /* " + shown.module + " 1 */\tPTR");
    return header_lines("library", 0, "0:0000", "test.dll") + "description \"" + shown.description +
           "\"\n;; conflict on 3 - " + shown.replaced + "\n" + entry_section(shown.module, entries) +
           segment_section(image) + "begin CodeView\n\t1\t0000\t0020\t" + shown.cv_module +
           " (MODULE)\n\t1\t0010\t\t" + shown.cv_public + " (SHORT)\n\n\n" +
           modref_section("\t" + shown.import_module + "\n") + reloc_section(relocs);
}

std::string export_listing(const library_names& shown) {
    return ";\n; test.dll\n; \"" + shown.description + "\"\n;\n;; conflict on 3 - " + shown.replaced +
           "\n" + shown.module + " . 1\t" + shown.resident + "\n" + shown.module + " . 2\t" +
           shown.nonresident + "\n" + shown.module + " . 3\tNew\n";
}

std::size_t line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(VisibleNames, EverySectionWritesControlCharactersInCaretForm) {
    struct names_case {
        const char* what;
        library_names stored;
        library_names shown;
    };
    const std::vector<names_case> cases = {
        {"plain names, written as they are",
         {"HOST", "A description", "Resident", "NonResident", "OldName", "kernel", "GetVersion", "mod.c", "_pub"},
         {"HOST", "A description", "Resident", "NonResident", "OldName", "KERNEL", "GetVersion", "mod.c", "_pub"}},
        {"names with a line end, a tab, an escape sequence, 0x7F and a high byte",
         {"Host\x1b[2J", "Line1\nLine2\tTab", "Res\x7f" "Del", "Caf\xe9\tOK", "Old\nName", "kern\nel",
          "Get\rVersion", "m\x01.c", "_p\x1f"},
         {"Host^[[2J", "Line1^JLine2^ITab", "Res^?Del", "Caf\xe9^IOK", "Old^JName", "KERN^JEL",
          "Get^MVersion", "m^A.c", "_p^_"}},
    };
    const ne_image plain = library_with(cases[0].stored);
    for (const names_case& c : cases) {
        SCOPED_TRACE(c.what);
        const ne_image image = library_with(c.stored);
        const run_result full = list(image.file, {"-NOB"}, "test.dll");
        EXPECT_EQ(full, (run_result{full_listing(c.shown, image), "", 0}));
        const run_result exports = list(image.file, {"-NOB", "-EXPORTS"}, "test.dll");
        EXPECT_EQ(exports, (run_result{export_listing(c.shown), "", 0}));
        EXPECT_EQ(list(image.file, {"-DESCRIPTION"}, "test.dll"),
                  (run_result{"test.dll\n" + c.shown.description + "\n\n", "", 0}));

        // As many lines as plain names give.
        EXPECT_EQ(line_count(full.out), line_count(list(plain.file, {"-NOB"}, "test.dll").out));
        EXPECT_EQ(line_count(exports.out), line_count(list(plain.file, {"-NOB", "-EXPORTS"}, "test.dll").out));
    }
}

TEST(VisibleNames, ForgedExportLineStaysOneLine) {
    ne_builder b;
    b.dll("MOD").add_segment(code_segment(16)).fixed_entries(1, {{0x0000}, {0x0004}});
    b.resident_name("Good\n; forged . 1\tEvil", 1);
    // Three equal stored bytes make a mangled name, whatever they are written as.
    b.resident_name("\n\n\n", 2);
    EXPECT_EQ(list(b.build(), {"-NOB", "-EXPORTS"}, "test.dll"),
              (run_result{";\n; test.dll\nMOD . 1\tGood^J; forged . 1^IEvil\n",
                          "Warning: mangled name? MOD.2: \"^J^J^J\"\n", 0}));
}

TEST(VisibleNames, FileNameWithALineEnd) {
    ne_builder b;
    b.dll("MOD").description("Text").add_segment(code_segment(16)).fixed_entries(1, {{0x0000}});
    b.resident_name("Entry", 1);
    const ne_image image = b.build_image();
    const std::string name = "evil\nname.dll";  // the file is opened by its stored name
    EXPECT_EQ(list(image.file, {"-NOB"}, name),
              (run_result{header_lines("library", 0, "0:0000", "evil^Jname.dll") + "description \"Text\"\n" +
                              entry_section("MOD", "\t1\t0000\t1\t" + padded("Entry") + "\n") +
                              segment_section(image) + modref_section() + reloc_section(""),
                          "", 0}));
    EXPECT_EQ(list(image.file, {"-NOB", "-EXPORTS"}, name),
              (run_result{";\n; evil^Jname.dll\n; \"Text\"\n;\nMOD . 1\tEntry\n", "", 0}));
    EXPECT_EQ(list(image.file, {"-DESCRIPTION"}, name), (run_result{"evil^Jname.dll\nText\n\n", "", 0}));
}

TEST(VisibleNames, BlankCodeViewNamesAreJudgedOnTheirStoredBytes) {
    // A line end is white space, so "\n\n" is blank and "\t7" is white space
    // followed by a digit; a name of the two characters '^' and 'J' is not
    // blank and is written as it is.
    ne_image image = ne_builder().program("TEST").add_segment(code_segment(16))
                         .trailing(codeview_builder("NB05")
                                       .subsection(publics_subsection({{1, 0x01, 0, "\n\n", {}},
                                                                       {1, 0x02, 0, "\t7", {}},
                                                                       {1, 0x03, 0, "^J", {}}}))
                                       .build())
                         .build_image();
    const std::string head = header_lines() + entry_section("TEST") + segment_section(image);
    EXPECT_EQ(list(image.file, {"-NOB", "-NORELOC"}),
              (run_result{head + "begin CodeView\n\t1\t0003\t\t^J \n\n\n" + modref_section(), "", 0}));
    EXPECT_EQ(list(image.file, {"-NOB", "-NORELOC", "-CVBLANKS"}),
              (run_result{head + "begin CodeView\n\t\t\t\t[2 spaces]\n\t\t\t\t[2 spaces]\n\t1\t0003\t\t^J \n\n\n" +
                              modref_section(),
                          "", 0}));
}

}  // namespace
}  // namespace nelist_test
