// Telling the file's type: the DOS header checks, the -MAGIC answers and the
// type check with its exit statuses, on whole files from the builder.
#include <gtest/gtest.h>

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
        {ne_builder().program("T").dos([](dos_header& d) { d.e_lfarlc = 0x1E; }).build(),
         "MZ -- not a new executable\n"},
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
        {ne_builder().program("T").dos([](dos_header& d) { d.e_lfarlc = 0x3F; }).build(), 1,
         "not a segmented (new) executable"},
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

}  // namespace
}  // namespace nelist_test
