// Telling the file's type: the DOS header checks, the -MAGIC answers and the
// type check with its exit statuses, on whole files from the builder.
#include <gtest/gtest.h>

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
        {with_signature(0x454E, 0), 4, "No CODE/DATA; use MIRTLE to examine this file"},
        {with_signature(0x454C), 2, "Use QUORLE to examine this file"},
        {with_signature(0x3357), 3, "Use ZANTHE to examine this file"},
        {with_signature(0x4550), 1, "use COFF -DUMP to examine this NT portable executable (PE)"},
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

TEST(FileType, HintWhenAnNeHeaderIsAtLfanew) {
    const std::string refused = "nelist fail: not a segmented (new) executable\n";
    for (std::uint16_t lfarlc : {0x00, 0x3F}) {
        const ne_image image = library_with_lfarlc(lfarlc);
        const std::string hint = "nelist: an NE header is at offset 0x" + hex(image.ne_offset) +
                                 " (e_lfanew); -LFANEW reads it\n";
        const std::vector<std::pair<std::vector<std::string>, run_result>> modes = {
            {{}, {refused, BANNER + hint, 1}},
            {{"-NOB"}, {refused, hint, 1}},
            {{"-EXPORTS"}, {"", BANNER + hint, 1}},
            {{"-DESCRIPTION"}, {"", hint, 1}},
            {{"-MAGIC"}, {"MZ -- not a new executable\n", hint, 0}},
        };
        for (const auto& [options, expected] : modes) {
            SCOPED_TRACE(testing::PrintToString(options) + " e_lfarlc " + std::to_string(lfarlc));
            EXPECT_EQ(list(image.file, options), expected);
        }
    }
}

TEST(FileType, NoHintWithoutAnNeHeaderAtLfanew) {
    const bytes library = library_with_lfarlc(0).file;
    auto lfanew_at = [&](std::uint32_t lfanew) {
        bytes file = library;
        nebuild::set_u32(file, 0x3C, lfanew);
        return file;
    };
    bytes half_signature = library;
    half_signature.push_back('N');  // "N" as the last byte, and no "E" after it
    nebuild::set_u32(half_signature, 0x3C, static_cast<std::uint32_t>(half_signature.size() - 1));
    struct no_hint_case {
        const char* what;
        bytes file;
        run_result with_switch;  // -LFANEW -NOB
        std::string magic_with_switch;
    };
    const run_result refused{"nelist fail: not a segmented (new) executable\n", "", 1};
    const std::vector<no_hint_case> cases = {
        {"e_lfanew past the end", lfanew_at(0xFFFFFFF0), refused, "MZ -- not a new executable\n"},
        {"e_lfanew at the DOS header", lfanew_at(0), refused, "MZ -- not a new executable\n"},
        {"e_lfanew at a linear header",
         ne_builder().program("T").add_segment(code_segment(4)).dos([](dos_header& d) { d.e_lfarlc = 0; })
             .patch_header([](ne::ne_header& h) { h.ne_magic = 0x454C; }).build(),  // "LE"
         {"nelist fail: Use QUORLE to examine this file\n", "", 2}, "LE -- Linear Executable (Windows VxD)\n"},
        {"half a signature at the end of the file", half_signature, refused, "MZ -- not a new executable\n"},
        {"a file that ends before e_lfanew", bytes{'M', 'Z'}, refused, "MZ -- not a new executable\n"},
    };
    for (const no_hint_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list(c.file), (run_result{refused.out, BANNER, 1}));
        EXPECT_EQ(list(c.file, {"-MAGIC"}), (run_result{"MZ -- not a new executable\n", "", 0}));
        EXPECT_EQ(list(c.file, {"-EXPORTS"}), (run_result{"", BANNER, 1}));
        EXPECT_EQ(list(c.file, {"-LFANEW", "-NOB"}), c.with_switch);
        EXPECT_EQ(list(c.file, {"-LFANEW", "-MAGIC"}), (run_result{c.magic_with_switch, "", 0}));
    }
}

}  // namespace
}  // namespace nelist_test
