// Telling the file's type: the DOS header checks, the -MAGIC answers and the
// type check with its exit statuses, on whole files from the builder.
#include <gtest/gtest.h>

#include <optional>

#include "neformat/signatures.h"
#include "tests/builder/resource_builder.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// An NE file with one code segment whose signature is replaced by `magic`.
bytes with_signature(std::uint16_t magic, std::uint16_t segments = 1) {
    ne_builder b;
    b.program("T");
    for (std::uint16_t i = 0; i < segments; ++i) b.add_segment(code_segment(4));
    b.patch_header([magic](ne::ne_header& h) { h.ne_magic = magic; });
    return b.build();
}

// A DOS program: `e_lfarlc` below 0x40, and no NE header at e_lfanew (0,
// where the word is "MZ").
bytes dos_program(std::uint16_t lfarlc) {
    return ne_builder().program("T").add_segment(code_segment(4)).dos([lfarlc](dos_header& d) {
        d.e_lfarlc = lfarlc;
        d.e_lfanew = 0;
    }).build();
}

TEST(FileType, MagicAnswers) {
    struct answer {
        bytes file;
        std::string out;
    };
    const std::vector<answer> answers = {
        {with_signature(0x454E), "NE -- New (Segmented) Executable\n"},
        // The answer comes before the type check, so no segments is fine.
        {with_signature(0x454E, 0), "NE -- New (Segmented) Executable\n"},
        {with_signature(0x454C), "LE -- Linear Executable (Windows VxD)\n"},
        {with_signature(0x584C), "LX -- OS/2 2.0 Linear Executable\n"},
        {with_signature(0x3357), "W3 -- WIN386 (collection of LE files)\n"},
        {with_signature(0x4550), "PE -- Win32 NT Portable Executable\n"},
        {with_signature(0x4E45), "MZ -- not a new executable\n"},  // byte-swapped "NE"
        // A DOS program without a new-header pointer.
        {dos_program(0x1E), "MZ -- not a new executable\n"},
        // e_lfanew past the end of the file: the header reads as zeros.
        {ne_builder().program("T").dos([](dos_header& d) { d.e_lfanew = 0xFFFFFFF0; }).build(),
         "MZ -- not a new executable\n"},
    };
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list(answers[i].file, {"-MAGIC"}), (run_result{answers[i].out, "", 0}));
    }
}

TEST(FileType, NotAnExecutable) {
    const std::vector<bytes> files = {
        {},                                       // empty
        {'M'},                                    // shorter than e_magic
        {'Z', 'M', 0x90, 0},                      // byte-swapped MZ
        ne_builder().program("T").dos([](dos_header& d) { d.e_magic = 0x4D5A; }).build(),
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list(files[i]), (run_result{"nelist fail: not an executable\n", BANNER, 1}));
        EXPECT_EQ(list(files[i], {"-MAGIC"}), (run_result{"nelist fail: not an executable\n", "", 1}));
        EXPECT_EQ(list(files[i], {"-EXPORTS"}), (run_result{"", BANNER, 1}));
    }
}

TEST(FileType, TypeCheckRows) {
    struct row {
        bytes file;
        int status;
        std::string message;
    };
    const std::vector<row> rows = {
        {with_signature(0x454C), 2, "LE -- a linear executable (Windows VxD); nelist lists segmented (NE) files only"},
        {with_signature(0x3357), 3,
         "W3 -- a collection of LE files (WIN386); nelist lists segmented (NE) files only"},
        {with_signature(0x4550), 1, "PE -- a Win32 portable executable; nelist lists segmented (NE) files only"},
        {with_signature(0x584C), 1,
         "sorry, this is an OS/2 2.0 linear executable, not a segmented executable"},
        {with_signature(0x1234), 1, "not a segmented (new) executable"},
        {bytes{'M', 'Z'}, 1, "not a segmented (new) executable"},  // e_lfarlc reads as 0
        {dos_program(0x3F), 1, "not a segmented (new) executable"},
        {ne_builder().program("T").dos([](dos_header& d) { d.e_lfanew = 0x7FFFFFF0; }).build(), 1,
         "not a segmented (new) executable"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const row& r = rows[i];
        EXPECT_EQ(list(r.file), (run_result{"nelist fail: " + r.message + "\n", BANNER, r.status}));
        EXPECT_EQ(list(r.file, {"-NOBANNER"}), (run_result{"nelist fail: " + r.message + "\n", "", r.status}));
        // The answer modes fail silently, with the same status.
        EXPECT_EQ(list(r.file, {"-DESCRIPTION"}), (run_result{"", "", r.status}));
        EXPECT_EQ(list(r.file, {"-EXPORTS"}), (run_result{"", BANNER, r.status}));
    }
}

// A module of resources alone, such as a font, has no segments: the listing
// refuses it and says which modes read it, and those that read the name
// tables only work on it as on any other file.
TEST(FileType, FileWithoutSegments) {
    ne_builder font = font_file("VGASYS", {{1, "System", 10, 16}});
    // Fonts seldom export an entry; this one shows the export lines too.
    font.resident_name("FontExport", 1).fixed_entries(1, {{0x0000}});
    const bytes file = font.build();
    const std::string refused =
        "nelist fail: No CODE/DATA; -RESOURCES lists its resources, -DESCRIPTION its description\n";
    EXPECT_EQ(list(file, {}, "vgasys.fon"), (run_result{refused, BANNER, 4}));
    EXPECT_EQ(list(file, {"-NORELOC"}, "vgasys.fon"), (run_result{refused, BANNER, 4}));
    EXPECT_EQ(list(file, {"-DESCRIPTION"}, "vgasys.fon"),
              (run_result{"vgasys.fon\nFONTRES 100,96,96 : System 10\n\n", "", 0}));
    EXPECT_EQ(list(file, {"-EXPORTS"}, "vgasys.fon"),
              (run_result{";\n; vgasys.fon\n; \"FONTRES 100,96,96 : System 10\"\n;\nVGASYS . 1\tFontExport\n", BANNER,
                          0}));
    EXPECT_EQ(list(file, {"-MAGIC"}, "vgasys.fon"), (run_result{"NE -- New (Segmented) Executable\n", "", 0}));

    // A program without segments has no export lines, as any program.
    const bytes program = with_signature(0x454E, 0);
    EXPECT_EQ(list(program), (run_result{refused, BANNER, 4}));
    EXPECT_EQ(list(program, {"-EXPORTS"}), (run_result{"", BANNER, 1}));
    EXPECT_EQ(list(program, {"-DESCRIPTION"}), (run_result{"", "", 0}));
}

TEST(FileType, ExportsOfProgramWriteNothing) {
    auto file = ne_builder().program("T").add_segment(code_segment(4)).build();
    EXPECT_EQ(list(file, {"-EXPORTS"}), (run_result{"", BANNER, 1}));
}

TEST(FileType, NewHeaderNearFourGigabytes) {
    // Offsets near 4 GiB must not wrap around into the start of the file.
    for (std::uint32_t lfanew : {0xFFFFFFFFu, 0xFFFFFFC1u, 0xFFFF0000u}) {
        SCOPED_TRACE(lfanew);
        auto file = ne_builder().program("T").add_segment(code_segment(4))
                        .dos([lfanew](dos_header& d) { d.e_lfanew = lfanew; }).build();
        EXPECT_EQ(list(file, {"-NOB"}), (run_result{"nelist fail: not a segmented (new) executable\n", "", 1}));
    }
}

// An NE library whose DOS header has `e_lfarlc` = `lfarlc`; the toolchains
// that write 0 there also leave `e_cp` at 0. e_lfanew is right.
ne_image library_with_lfarlc(std::uint16_t lfarlc) {
    return ne_builder().dll("LIB").description("A library").add_segment(code_segment(16))
        .fixed_entries(1, {{0x0004}}).resident_name("Entry", 1)
        .dos([lfarlc](dos_header& d) {
            d.e_lfarlc = lfarlc;
            if (lfarlc == 0) d.e_cp = 0;
        }).build_image();
}

const std::vector<std::vector<std::string>> EVERY_MODE = {
    {}, {"-NOB"}, {"-EXPORTS"}, {"-DESCRIPTION"}, {"-MAGIC"}, {"-NORELOC"}, {"-CVBLANKS"},
};

std::vector<std::string> with_lfanew(std::vector<std::string> options) {
    options.insert(options.begin(), "-LFANEW");
    return options;
}

TEST(FileType, LfanewReadsTheHeaderWhateverLfarlcHolds) {
    const ne_image normal = library_with_lfarlc(0x40);
    for (std::uint16_t lfarlc : {0x00, 0x1E, 0x3F, 0x40}) {
        const ne_image image = library_with_lfarlc(lfarlc);
        for (const auto& mode : EVERY_MODE) {
            SCOPED_TRACE(testing::PrintToString(mode) + " e_lfarlc " + std::to_string(lfarlc));
            // Every step works on the header as on that of any other file.
            EXPECT_EQ(list(image.file, with_lfanew(mode)), list(normal.file, mode));
        }
    }
    EXPECT_EQ(list(library_with_lfarlc(0).file, {"-LFANEW", "-EXPORTS"}),
              (run_result{";\n; test.exe\n; \"A library\"\n;\nLIB . 1\tEntry\n", BANNER, 0}));
    // -ASSUME reads a header at offset 0 and no DOS header at all.
    EXPECT_EQ(list(library_with_lfarlc(0).file, {"-LFANEW", "-ASSUME", "-MAGIC"}),
              (run_result{"MZ -- not a new executable\n", "", 0}));
}

// An NE library as library_with_lfarlc() with its signature replaced by `magic`.
bytes library_with(std::uint16_t lfarlc, std::uint16_t magic) {
    ne_image image = library_with_lfarlc(lfarlc);
    set_u16(image.file, image.ne_offset, magic);
    return image.file;
}

// Today's toolchains leave e_lfarlc below 0x40: a new header at e_lfanew is
// read all the same when it is of a kind nelist tells apart, in every mode
// as on the file whose e_lfarlc is 0x40.
TEST(FileType, UnmarkedLfanewOfAKnownKindIsReadByDefault) {
    for (std::uint16_t magic : {0x454E, 0x454C, 0x584C, 0x3357, 0x4550}) {  // NE LE LX W3 PE
        const bytes marked = library_with(0x40, magic);
        for (std::uint16_t lfarlc : {0x00, 0x1E, 0x3F}) {
            const bytes unmarked = library_with(lfarlc, magic);
            for (const auto& mode : EVERY_MODE) {
                SCOPED_TRACE(testing::PrintToString(mode) + " " + ne::signature_letters(magic) + " e_lfarlc " +
                             std::to_string(lfarlc));
                EXPECT_EQ(list(unmarked, mode), list(marked, mode));
            }
        }
    }
    const bytes ver = library_with(0, 0x454E);
    EXPECT_EQ(list(ver, {"-EXPORTS"}),
              (run_result{";\n; test.exe\n; \"A library\"\n;\nLIB . 1\tEntry\n", BANNER, 0}));
    EXPECT_EQ(list(ver, {"-MAGIC"}), (run_result{"NE -- New (Segmented) Executable\n", "", 0}));
    EXPECT_EQ(list(library_with(0, 0x454C), {"-MAGIC"}),
              (run_result{"LE -- Linear Executable (Windows VxD)\n", "", 0}));
}

// Without such a header at e_lfanew the file is a DOS program, as it always
// was; -LFANEW still takes whatever e_lfanew holds.
TEST(FileType, UnmarkedLfanewWithoutAKnownHeaderIsADosProgram) {
    const bytes library = library_with_lfarlc(0).file;
    auto lfanew_at = [&](std::uint32_t lfanew) {
        bytes file = library;
        nebuild::set_u32(file, 0x3C, lfanew);
        return file;
    };
    bytes below_0x40 = lfanew_at(0x20);
    set_u16(below_0x40, 0x20, 0x454E);  // "NE", inside the DOS header
    bytes half_signature = library;
    half_signature.push_back('N');  // "N" as the last byte, and no "E" after it
    nebuild::set_u32(half_signature, 0x3C, static_cast<std::uint32_t>(half_signature.size() - 1));
    struct dos_case {
        const char* what;
        bytes file;
        // -LFANEW -NOB and -LFANEW -MAGIC, where the header read there is not
        // made of the DOS header's own bytes.
        std::optional<run_result> with_switch;
        std::string magic_with_switch;
    };
    const run_result refused{"nelist fail: not a segmented (new) executable\n", "", 1};
    const std::string not_new = "MZ -- not a new executable\n";
    const std::vector<dos_case> cases = {
        {"e_lfanew past the end", lfanew_at(0xFFFFFFF0), refused, not_new},
        {"e_lfanew at the DOS header", lfanew_at(0), refused, not_new},
        {"e_lfanew below 0x40, at an \"NE\"", below_0x40, std::nullopt, ""},
        {"e_lfanew at unknown bytes", lfanew_at(0x44), refused, not_new},
        {"an extender's signature at e_lfanew", library_with(0, 0x3250), refused, not_new},  // "P2"
        {"half a signature at the end of the file", half_signature, refused, not_new},
        {"a file that ends before e_lfanew", bytes{'M', 'Z'}, refused, not_new},
    };
    for (const dos_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list(c.file), (run_result{refused.out, BANNER, 1}));
        EXPECT_EQ(list(c.file, {"-MAGIC"}), (run_result{not_new, "", 0}));
        EXPECT_EQ(list(c.file, {"-EXPORTS"}), (run_result{"", BANNER, 1}));
        if (!c.with_switch) continue;
        EXPECT_EQ(list(c.file, {"-LFANEW", "-NOB"}), *c.with_switch);
        EXPECT_EQ(list(c.file, {"-LFANEW", "-MAGIC"}), (run_result{c.magic_with_switch, "", 0}));
    }
}

}  // namespace
}  // namespace nelist_test
