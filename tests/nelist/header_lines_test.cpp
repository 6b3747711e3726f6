// The header lines of the listing, for programs and libraries, each target
// system and each processor flag, followed by the sections of a file that has
// one code segment and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "nelist/run.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Returns the builder, not a built file, so that each test can chain its own settings before
// build_image(). sections() spells out the module name and the 16-byte length as "modname TEST"
// and 0010, so a change here needs one there.
ne_builder one_segment(bool is_library) {
    ne_builder b;
    if (is_library) {
        b.dll("TEST");
    } else {
        b.program("TEST");
    }
    b.add_segment(code_segment(16));
    return b;
}

// The sections that follow the header lines for such a file.
std::string sections(const ne_image& image, const std::string& start) {
    // Only the offset is taken from the image, since it depends on where the builder put the data.
    // The fixed text takes 20 characters and a 32-bit offset at most 8, so with the closing null
    // 29 of the 64 bytes are used.
    char segment_line[64];
    std::snprintf(segment_line, sizeof segment_line, "\t1\t%x\t0010\tCODE\tUSE16\n",
                  static_cast<unsigned>(image.segment_offsets[0]));
    return "modname TEST\n\nbegin entry\n\nbegin segtab\n" + std::string(segment_line) +
           "\nbegin modref\n\nbegin reloc\n" + start + "\t[e] start\n\n";
}

TEST(HeaderLines, ProgramAndLibrary) {
    ne_image program = one_segment(false).build_image();
    EXPECT_EQ(list(program.file),
              (run_result{"name test.exe\nprogram\ntarget WINDOWS 3.10\n80286 instructions\n"
                          "dgroup 0\nstart_csip 0:0000\n" + sections(program, "\t0\t0000"),
                          BANNER, 0}));

    // autodata(1) becomes "dgroup 1", and the start address shows in lower-case hex both in
    // start_csip and in the "[e] start" line. It lies far past the 16-byte segment and is listed
    // as it stands.
    ne_image library = one_segment(true).autodata(1).start(1, 0x1A2B).build_image();
    // The name line shows the file name passed here, while modname stays TEST from the builder.
    EXPECT_EQ(list(library.file, {"-NOBANNER"}, "t.dll"),
              (run_result{"name t.dll\nlibrary\ntarget WINDOWS 3.10\n80286 instructions\n"
                          "dgroup 1\nstart_csip 1:1a2b\n" + sections(library, "\t1\t1a2b"),
                          "", 0}));
}

TEST(HeaderLines, TargetLine) {
    struct target_case {
        std::uint8_t exetyp;
        std::uint16_t expver;
        std::string line;
    };
    // expver holds the major version in its high byte and the minor in its low byte, both listed
    // in decimal, the minor with two digits: 0xFF63 gives 255 and 0x63 = 99. Only exetyp 2 shows
    // it.
    const std::vector<target_case> cases = {
        {0, 0x030A, "target UNKNOWN\n"},
        {1, 0x030A, "target OS2\n"},
        {2, 0x030A, "target WINDOWS 3.10\n"},
        {2, 0x0305, "target WINDOWS 3.05\n"},
        {2, 0x0000, "target WINDOWS 0.00\n"},
        {2, 0xFF63, "target WINDOWS 255.99\n"},
        {3, 0x030A, "target DOS4 (or Ravelin real-mode DLL)\n"},
        {4, 0x030A, "target WIN386\n"},
        {5, 0x030A, "target ???\n"},
        {9, 0x030A, "target ???\n"},
        {255, 0x030A, "target ???\n"},
    };
    for (const target_case& c : cases) {
        // Without the cast a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(c.exetyp));
        ne_image image = one_segment(false).exetyp(c.exetyp).expver(c.expver).build_image();
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{"name test.exe\nprogram\n" + c.line +
                                  "80286 instructions\ndgroup 0\nstart_csip 0:0000\n" +
                                  sections(image, "\t0\t0000"),
                              "", 0}));
    }
}

TEST(HeaderLines, FlagLines) {
    struct flag_case {
        std::uint16_t flags;
        std::string lines;  // between the program line and the dgroup line
    };
    // The highest of the bits 0x10, 0x20 and 0x40 picks the processor, so 0x0030 is an 80286 and
    // 0x0070 an 80386; with none set it is an 80286. 0x0800 adds a line ahead of the target line,
    // which is why each row spells out the target line too. 0x08C0 = 0x0800 + 0x0080 + 0x0040
    // shows all three effects.
    const std::vector<flag_case> cases = {
        {0x0000, "target WINDOWS 3.10\n80286 instructions\n"},
        {0x0010, "target WINDOWS 3.10\n8086 instructions\n"},
        {0x0020, "target WINDOWS 3.10\n80286 instructions\n"},
        {0x0040, "target WINDOWS 3.10\n80386 instructions\n"},
        {0x0070, "target WINDOWS 3.10\n80386 instructions\n"},
        {0x0030, "target WINDOWS 3.10\n80286 instructions\n"},
        {0x0090, "target WINDOWS 3.10\n8086 instructions (MATH)\n"},
        {0x0080, "target WINDOWS 3.10\n80286 instructions (MATH)\n"},
        {0x0800, "Self-loading\ntarget WINDOWS 3.10\n80286 instructions\n"},
        {0x08C0, "Self-loading\ntarget WINDOWS 3.10\n80386 instructions (MATH)\n"},
    };
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.flags);
        ne_image image = one_segment(false).flags(c.flags).build_image();
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{"name test.exe\nprogram\n" + c.lines + "dgroup 0\nstart_csip 0:0000\n" +
                                  sections(image, "\t0\t0000"),
                              "", 0}));
    }
}

TEST(HeaderLines, AssumeReadsBareHeader) {
    // With -ASSUME the NE header starts the file and no signature is tested.
    ne_image image = one_segment(false).bare().patch_header([](ne::ne_header& h) { h.ne_magic = 0; })
                         .build_image();
    // Had the magic stayed valid, this would pass even if -ASSUME still tested it.
    EXPECT_EQ(list(image.file, {"-ASS", "-NOB"}),
              (run_result{"name test.exe\nprogram\ntarget WINDOWS 3.10\n80286 instructions\n"
                          "dgroup 0\nstart_csip 0:0000\n" + sections(image, "\t0\t0000"),
                          "", 0}));
}

TEST(HeaderLines, OptionAfterFileNameIsRead) {
    ne_image image = one_segment(false).build_image();
    io::memory_files files;
    files.add("test.exe", image.file);
    std::ostringstream out, err;
    std::istringstream in;
    // The first argument is the program's own name, as in argv. -NORELOC stands last, so the
    // absent "begin reloc" shows that reading options does not stop at a file name.
    std::vector<std::string> args = {"nelist", "-NOB", "test.exe", "-NORELOC"};
    EXPECT_EQ(nelist::run_nelist(args, {out, err, in}, files), 0);
    EXPECT_EQ(out.str().find("begin reloc"), std::string::npos);
}

}  // namespace
}  // namespace nelist_test
