// The "begin CodeView" section: both directory layouts, every subsection type,
// type names, blank public names, the size and overflow notes, and files whose
// CodeView offsets, counts, sizes and lengths are damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "neformat/codeview_type_names.h"
#include "nelist/run.h"
#include "tests/builder/codeview_builder.h"
#include "tests/nelist/run_nelist_helper.h"
#include "tests/support/failing_file.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// A program with one code segment and nothing else, with `codeview` at its end.
ne_image program_with(const bytes& codeview) {
    // The debug data go last because their trailer is looked up from the end of the file. The
    // image is returned, not just its bytes, since the tests also need its segment and trailing
    // offsets.
    return ne_builder().program("TEST").add_segment(code_segment(16)).trailing(codeview).build_image();
}

// What `nelist -NOB -NORELOC` writes for such a program up to its CodeView section.
std::string listing_head(const ne_image& image) {
    char segment_line[64];
    std::snprintf(segment_line, sizeof segment_line, "\t1\t%x\t0010\tCODE\tUSE16\n\n",
                  static_cast<unsigned>(image.segment_offsets[0]));
    return "name test.exe\nprogram\ntarget WINDOWS 3.10\n80286 instructions\ndgroup 0\n"
           "start_csip 0:0000\nmodname TEST\n\nbegin entry\n\nbegin segtab\n" +
           std::string(segment_line);
}

// The two options go in front of the caller's own. -NOB keeps the banner away, so standard error
// is expected to be empty unless a note is written.
run_result list_program(const ne_image& image, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"-NOB", "-NORELOC"});
    return list(image.file, options);
}

// The whole result of listing a program that carries `codeview`, whose
// CodeView section is `section` (empty for none).
run_result listing_with(const ne_image& image, const std::string& section) {
    // The modref section follows even after damaged CodeView data, and the status stays 0: the
    // faults checked through this helper do not end the listing.
    return {listing_head(image) + section + "begin modref\n\n", "", 0};
}

// The note a listing writes when CodeView data that the file holds place
// bytes past its end.
std::string cut_note(const ne_image& image) {
    char size[32];
    std::snprintf(size, sizeof size, "0x%zx", image.file.size());
    return std::string("nelist: test.exe ends at offset ") + size +
           ", before the end of its CodeView information; what follows reads zeros\n";
}

// The path most tests here take: build the program, list it, and compare output, standard error
// and status as a whole. With cut false, a stray note on standard error fails the test too.
void expect_section(const bytes& codeview, const std::string& section, std::vector<std::string> options = {},
                    bool cut = false) {
    ne_image image = program_with(codeview);
    run_result expected = listing_with(image, section);
    if (cut) expected.err = cut_note(image);
    EXPECT_EQ(list_program(image, std::move(options)), expected);
}

// The space before the type name is written even when that name is empty, so a public without a
// type ends in a space, as _plain does in the first test.
std::string public_line(int segment, unsigned offset, const std::string& name,
                        const std::string& type_name) {
    char start[32];
    std::snprintf(start, sizeof start, "\t%d\t%04x\t\t", segment, offset);
    return start + name + " " + type_name + "\n";
}

// Segments print as signed 16-bit numbers, so 0xFFFF is -1 and 0x8000 is -32768. gone.c with its
// size of 0 and the subsection of type 0x103 leave no line. Type 0x1A0 has bit 0x80 set but lies
// above 0xD7, so it is shown in hexadecimal. The older layout ends with two empty lines, NB07 with
// one.
TEST(CodeView, OlderLayoutListsModulesAndPublics) {
    for (const char* signature : {"NB00", "NB05", "NB09"}) {
        SCOPED_TRACE(signature);
        bytes codeview =
            codeview_builder(signature)
                .subsection(older_module_subsection({1, 0x0000, 0x0040, "main.c", {}}))
                .subsection(older_module_subsection({0xFFFF, 0x1234, 0x0ABC, "util.c", {}}))
                .subsection(publics_subsection({{1, 0x0010, 0x81, "_main", {}},
                                                {1, 0x002A, 0x00, "_plain", {}},
                                                {2, 0x0000, 0x01, "_abs", {}},
                                                {0x8000, 0xFFFF, 0xC4, "_far", {}},
                                                {1, 0x0004, 0x83, "_odd", {}}}))
                .subsection(older_module_subsection({1, 0x40, 0x10, "gone.c", {}}).with_size(0))
                .subsection(cv_subsection{0x103, bytes(16, 0x41), 0, {}, {}})
                .subsection(publics_subsection({{3, 0x0100, 0x1A0, "_last", {}}}))
                .build();
        expect_section(codeview,
                       "begin CodeView\n"
                       "\t1\t0000\t0040\tmain.c (MODULE)\n"
                       "\t-1\t1234\t0abc\tutil.c (MODULE)\n"
                       "\t1\t0010\t\t_main (SHORT)\n"
                       "\t1\t002a\t\t_plain \n"
                       "\t2\t0000\t\t_abs (TYP ABS)\n"
                       "\t-32768\tffff\t\t_far (UCHAR FAR *)\n"
                       "\t1\t0004\t\t_odd (TYP 0083h)\n"
                       "\t3\t0100\t\t_last (TYP 01A0h)\n"
                       "\n\n");
    }
}

// A module gets one line per segment, so empty.c without segments gets none, and 0x12345 shows
// that four digits are a minimum width. The lines follow the directories, the chained one after
// the first. A blank name among global publics is listed, unlike one in a publics subsection, as
// the next test shows.
TEST(CodeView, Nb07LayoutWithChainedDirectories) {
    bytes codeview =
        codeview_builder("NB07")
            .subsection(module_subsection({{{1, 0x0000, 0x0120}, {2, 0x12345, 0x20}}, "main.c", {}, {}}))
            .subsection(module_subsection({{}, "empty.c", {}, {}}))
            .subsection(publics_subsection({{1, 0x0020, 0x86, "_count", {}}}, CV_PUBLICS_122))
            .subsection(publics_subsection({{2, 0x0030, 0xA1, "_text", {}}}, CV_PUBLICS_123))
            .subsection(global_publics_subsection({{{1, 0x0010, 0x81, "_main", {}},
                                                    {2, 0x0004, 0xC0, "_buffer", {}},
                                                    {1, 0x0008, 0x00, "  ", {}},
                                                    {3, 0x0000, 0xD7, "_x", {}}},
                                                   {}}))
            .subsection(pcode_subsection())
            .directory(directory_of({0, 1, 2}))
            .directory(directory_of({3, 4, 5}).with_padding(4, 4))
            .build();
    expect_section(codeview,
                   "begin CodeView\n"
                   "\t1\t0000\t0120\tmain.c (MODULE)\n"
                   "\t2\t12345\t0020\tmain.c (MODULE)\n"
                   "\t1\t0020\t\t_count (ULONG)\n"
                   "\t2\t0030\t\t_text (SHORT NEAR *)\n"
                   "\t1\t0010\t\t_main (SHORT)\n"
                   "\t2\t0004\t\t_buffer (CHAR FAR *)\n"
                   "\t1\t0008\t\t   \n"
                   "\t3\t0000\t\t_x (STRING FAR *)\n"
                   "\t; MPC -- Executable contains Pcode\n"
                   "\n");
}

// Names treated as blank here are the empty one, those of white space alone, and one with a digit
// after its leading spaces. A letter after the space, or a digit at the very start, leaves the
// name listed.
TEST(CodeView, BlankPublicNames) {
    bytes codeview = codeview_builder("NB05")
                         .subsection(publics_subsection({{1, 0x01, 0, "   ", {}},
                                                         {1, 0x02, 0, "", {}},
                                                         {1, 0x03, 0, "  1abc", {}},
                                                         {1, 0x04, 0, "\t\n\v\f\r", {}},
                                                         {1, 0x05, 0, "1abc", {}},
                                                         {1, 0x06, 0, " abc", {}},
                                                         {1, 0x07, 0, "a 1", {}}}))
                         .build();
    const std::string listed = public_line(1, 5, "1abc", "") + public_line(1, 6, " abc", "") +
                               public_line(1, 7, "a 1", "");
    expect_section(codeview, "begin CodeView\n" + listed + "\n\n");
    // With -CVB each blank name gets a line that gives its whole length, so the one ending in 1abc
    // counts 6. These lines come first because the blank records do.
    expect_section(codeview,
                   "begin CodeView\n\t\t\t\t[3 spaces]\n\t\t\t\t[0 spaces]\n\t\t\t\t[6 spaces]\n"
                   "\t\t\t\t[5 spaces]\n" + listed + "\n\n",
                   {"-CVB"});
}

TEST(CodeView, TypeNames) {
    // Indexed by the low five bits of the type; nullptr marks values without a name of their own.
    // The modes below are indexed by the two bits above those.
    const char* const bases[0x18] = {"CHAR",  "SHORT",  "LONG",   nullptr, "UCHAR",   "USHORT",
                                     "ULONG", nullptr,  "FLOAT",  "DOUBLE", nullptr,  nullptr,
                                     nullptr, nullptr,  nullptr,  nullptr,  "BOOL",   "BOOL16",
                                     "BOOL32", nullptr, "ASCII",  "ASCII16", "ASCII32", "STRING"};
    const char* const modes[3] = {"", " NEAR *", " FAR *"};
    // Checks all 65536 indexes. The counter is wider than 16 bits, since a 16-bit one would wrap
    // to 0 and never end the loop.
    for (unsigned index = 0; index <= 0xFFFF; ++index) {
        std::string expected;
        // Wraps to a huge value for an index below 0x80, but the first branch takes those before
        // it is used.
        unsigned primitive = index - 0x80;
        if (!(index & 0x80)) {
            expected = index == 1 ? "(TYP ABS)" : "";
        } else if (index <= 0xD7 && primitive % 0x20 < 0x18 && bases[primitive % 0x20]) {
            // For 0xC4, 0xC4 - 0x80 is 0x44: remainder 4 gives UCHAR and quotient 2 gives FAR, so
            // (UCHAR FAR *). The bound 0xD7 gives at most 0x57, which keeps the quotient within
            // the three modes.
            expected = std::string("(") + bases[primitive % 0x20] + modes[primitive / 0x20] + ")";
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "(TYP %04Xh)", index);
            expected = text;
        }
        ASSERT_EQ(ne::cv_type_name(static_cast<std::uint16_t>(index)), expected) << index;
    }
}

TEST(CodeView, SizeInconsistencyEndsTheSection) {
    // A regular NB07 entry takes 12 bytes. With a stated size of 11 the note takes the place of
    // the entries and the section ends.
    bytes one_directory = codeview_builder("NB07")
                              .subsection(pcode_subsection())
                              .directory(directory_of({0}).with_entry_size(11))
                              .build();
    expect_section(one_directory, "begin CodeView\n\t; C7 CodeView size inconsistency?\n\n");

    // The first directory is listed; the second stops the section.
    bytes chained = codeview_builder("NB07")
                        .subsection(pcode_subsection())
                        .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                        .directory(directory_of({0}))
                        .directory(directory_of({1}).with_entry_size(0))
                        .build();
    expect_section(chained, "begin CodeView\n\t; MPC -- Executable contains Pcode\n"
                            "\t; C7 CodeView size inconsistency?\n\n");
}

TEST(CodeView, Nb07DirectoryListsAtMost32768Entries) {
    // Each entry names the same subsection, so the file stays small while the count goes one past
    // the limit. The extra entry is dropped without a note.
    bytes codeview = codeview_builder("NB07")
                         .subsection(pcode_subsection())
                         .directory(directory_of(std::vector<std::size_t>(32769, 0)))
                         .build();
    std::string lines;
    for (int i = 0; i < 32768; ++i) lines += "\t; MPC -- Executable contains Pcode\n";
    expect_section(codeview, "begin CodeView\n" + lines + "\n");
}

// Global public symbols of 20 bytes each, named _sym00000 and on.
std::vector<cv_public> numbered_publics(unsigned count, std::string* lines) {
    std::vector<cv_public> publics;
    for (unsigned i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "_sym%05u", i);
        // The cast loses nothing for the counts used here: 3299 * 2 is 6598. Beyond 32768 records
        // the offset would wrap while the expected line would not.
        publics.push_back({1, static_cast<std::uint16_t>(i * 2), 0x82, name, {}});
        if (lines) *lines += public_line(1, i * 2, name, "(LONG)");
    }
    return publics;
}

TEST(CodeView, GlobalPublicsOverflow) {
    // 3264 records of 20 bytes fill 65280 bytes exactly.
    std::string fitting;
    bytes full = codeview_builder("NB07")
                     .subsection(global_publics_subsection({numbered_publics(3264, &fitting), {}}))
                     .build();
    expect_section(full, "begin CodeView\n" + fitting + "\n");

    std::string first;
    // 3300 records are 66000 bytes, 720 more than fit. The note comes before the symbols, and the
    // listing stops after the first 3264, whose text the next call collects.
    std::vector<cv_public> publics = numbered_publics(3300, nullptr);
    numbered_publics(3264, &first);
    bytes over = codeview_builder("NB07")
                     .subsection(global_publics_subsection({publics, {}}))
                     .build();
    expect_section(over, "begin CodeView\n\t; >64k symbols in C7 CodeView -- overflow\n" + first +
                             "\n");
}

TEST(CodeView, LargeNb07SubsectionsAreReadInTheirFirst65535Bytes) {
    // 255 records of 257 bytes fill 65535 bytes; the record after them is not listed.
    std::vector<cv_public> publics;
    std::string lines;
    for (unsigned i = 0; i < 256; ++i) {
        std::string name(250, static_cast<char>('a' + i % 26));
        publics.push_back({1, static_cast<std::uint16_t>(i), 0, name, {}});
        // A record is 7 fixed bytes and a 250-byte name, so the one with index 255 begins exactly
        // at byte 65535 and gets no expected line.
        if (i < 255) lines += public_line(1, i, name, "");
    }
    cv_subsection large_publics = publics_subsection(publics);
    large_publics.with_size(static_cast<std::uint32_t>(large_publics.data.size()));
    // The low 16 bits of the module's size 0x10000 are 0, so a size cut to 16 bits would make the
    // module vanish as an empty subsection. It is listed, and the overflow note after it belongs
    // to the publics.
    bytes codeview =
        codeview_builder("NB07")
            .subsection(module_subsection({{{1, 0, 0x10}}, "big.c", {}, {}}).with_size(0x10000))
            .subsection(large_publics)
            .build();
    expect_section(codeview, "begin CodeView\n\t1\t0000\t0010\tbig.c (MODULE)\n"
                             "\t; >64k symbols in C7 CodeView -- overflow\n" + lines + "\n");
}

TEST(CodeView, FilesWithoutCodeView) {
    struct no_codeview_case {
        const char* what;
        bytes codeview;
    };
    // Each case after the first breaks one condition for having CodeView data at all, so even the
    // heading is missing. Both signatures must start with NB0, the directory offset 0xFFFFFFFF
    // stands for no directory, and the distance in the trailer must lead back to a header inside
    // the file.
    const std::vector<no_codeview_case> cases = {
        {"no debug information", {}},
        {"trailer without NB0", codeview_builder("NB09").trailer_signature("NC09").build()},
        {"base without NB0", codeview_builder("NA09").trailer_signature("NB09").build()},
        {"no directory", codeview_builder("NB05").directory_offset(0xFFFFFFFF).build()},
        {"base before the start of the file", codeview_builder("NB05").trailer_distance(0x7FFFFFFF).build()},
        {"base at the end of the file", codeview_builder("NB05").trailer_distance(0).build()},
    };
    for (const no_codeview_case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_section(c.codeview, "");
    }
}

// A directory or subsection that lies `length` bytes before the base, reached
// only by an offset that wraps around in 32 bits.
std::uint32_t wrapped_offset(std::size_t length) {
    // The subtraction needs more than 32 bits: for 12 bytes, 0x100000000 - 12 is 0xFFFFFFF4, and
    // adding that to the base in 32-bit arithmetic lands 12 bytes before it.
    return static_cast<std::uint32_t>(0x100000000 - length);
}

bytes older_directory_of_pcode() {
    // A well-formed directory of 12 bytes: the entry count, then one 10-byte entry with type,
    // module, offset and size. Reading it would list the Pcode line, so a listing without that
    // line shows that the wrapped offset was not followed.
    bytes directory;
    put_u16(directory, 1);
    put_u16(directory, CV_PCODE);
    put_u16(directory, 0);
    put_u32(directory, 0);
    // The size must not be 0, since an empty subsection is skipped and the entry would show
    // nothing even if it were read.
    put_u16(directory, 4);
    return directory;
}

bytes nb07_directory_of_pcode() {
    bytes directory;
    // The header takes 16 bytes: its own size, the entry size 12, the entry count, the offset of
    // the next directory, where 0 ends the chain, and flags. One 12-byte entry follows, so the
    // whole is 28 bytes.
    put_u16(directory, 16);
    put_u16(directory, 12);
    put_u32(directory, 1);
    put_u32(directory, 0);
    put_u32(directory, 0);
    put_u16(directory, CV_PCODE);
    put_u16(directory, 0);
    put_u32(directory, 0);
    put_u32(directory, 4);
    return directory;
}

struct damaged_case {
    const char* what;
    bytes codeview;
    std::string section;
    // Whether the data place bytes past the file's end, which the listing
    // notes once on standard error.
    bool cut = false;
};
constexpr bool CUT = true;

void expect_damaged(const std::vector<damaged_case>& cases) {
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_section(c.codeview, c.section, {}, c.cut);
    }
}

TEST(CodeView, DamagedOlderDirectory) {
    const bytes pcode_before = older_directory_of_pcode();
    cv_image counted = codeview_builder("NB09")
                           .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                           .entry_count(100)
                           .build_image();
    // Bytes past the end of the file read as zeros, so a directory there has an entry count of 0
    // and leaves just the heading and two empty lines. A wrapped offset counts as past the end as
    // well. Of the 100 entries counted, those past the end have size 0 and are skipped like an
    // empty subsection.
    expect_damaged({
        {"directory past the end of the file",
         codeview_builder("NB09").subsection(pcode_subsection()).directory_offset(0x10000000).build(),
         "begin CodeView\n\n\n", CUT},
        {"directory offset that wraps around to a directory before the base",
         codeview_builder("NB09")
             .subsection(pcode_subsection())
             .before_base(pcode_before)
             .directory_offset(wrapped_offset(pcode_before.size()))
             .build(),
         "begin CodeView\n\n\n", CUT},
        {"base header in the trailer: the directory lies at the end of the file",
         codeview_builder("NB09").subsection(pcode_subsection()).trailer_distance(8).build(),
         "begin CodeView\n\n\n", CUT},
        {"more entries counted than the file holds", counted.data,
         "begin CodeView\n\t1\t0000\t0010\ta.c (MODULE)\n\n\n", CUT},
    });
}

TEST(CodeView, OlderEntryCountOf6554IsRefused) {
    // Ten bytes per entry make 65540, so this is the first count whose entries no longer fit 16
    // bits; 6553 would take 65530. The heading has been written by then, and the run ends with
    // status 1.
    ne_image image = program_with(codeview_builder("NB09").entry_count(6554).build());
    EXPECT_EQ(list_program(image),
              (run_result{listing_head(image) + "begin CodeView\nnelist fail: internal error\n", "", 1}));
}

// The listed file, whose reads fail with an I/O error when they touch the
// byte at `failing_at`.
using tool_test::failing_files;

run_result list_failing_at(const ne_image& image, std::uint64_t failing_at) {
    // Uses the same file name and options as list_program, so that listing_head still describes
    // the start of the output.
    failing_files files(image.file, failing_at);
    return run_args({"-NOB", "-NORELOC", "test.exe"}, files);
}

TEST(CodeView, FailedReadEndsTheRunAfterWhatWasListed) {
    cv_subsection large_publics = publics_subsection({{1, 0x10, 0x81, "_p", {}}});
    // One small record with a stated size of 64 KiB: the overflow note is due from the size alone,
    // before the data are read.
    large_publics.with_size(0x10000);
    // Far enough past the tables that only the CodeView section reads there.
    const cv_image cv = codeview_builder("NB07")
                            .before_base(bytes(0x4000, 0))
                            .directory_first()
                            .subsection(pcode_subsection())
                            .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                            .subsection(large_publics)
                            .build_image();
    const ne_image image = program_with(cv.data);
    // The builder counts its offsets from the CodeView data or their base; this sum makes them
    // positions in the file, as failing_at needs.
    const std::uint64_t base = image.trailing_offset + cv.base;
    const std::string failed = std::string("nelist fail: ") + std::strerror(EIO) + "\n";
    const std::string head = listing_head(image) + "begin CodeView\n";
    const std::string pcode = "\t; MPC -- Executable contains Pcode\n";
    const std::string module = "\t1\t0000\t0010\ta.c (MODULE)\n";
    struct failure_case {
        const char* what;
        std::uint64_t failing_at;
        std::string listed;
    };
    // The cases follow the order of reading, and each expects what was written before its failure.
    // The first lacks the heading because the base header is read before that is written. The
    // third entry lies 16 + 2 * 12 = 40 bytes into the directory, and the lines of the first two
    // entries are out by then, so a failed read must not take them back.
    const std::vector<failure_case> cases = {
        {"base header", base, listing_head(image)},
        {"directory header", base + cv.directory_offsets[0], head},
        {"third entry", base + cv.directory_offsets[0] + 16 + 2 * 12, head + pcode + module},
        {"publics, after their overflow note", base + cv.subsection_offsets[2],
         head + pcode + module + "\t; >64k symbols in C7 CodeView -- overflow\n"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list_failing_at(image, c.failing_at), (run_result{c.listed, failed, 1}));
    }
}

TEST(CodeView, DamagedNb07Directories) {
    const bytes pcode_before = nb07_directory_of_pcode();
    const std::string pcode = "\t; MPC -- Executable contains Pcode\n";
    // A directory past the end reads as zeros, so its entry size is 0 and the size note ends the
    // section.
    const std::string inconsistent = "\t; C7 CodeView size inconsistency?\n\n";
    // A pcode marker in the first directory, a module in the second.
    auto two_directories = [](const cv_directory& second) {
        return codeview_builder("NB07")
            .subsection(pcode_subsection())
            .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
            .directory(directory_of({0}))
            .directory(second);
    };
    // A chain that returns to a directory already listed ends without a note, each directory
    // having been listed once. with_next takes a directory's index, with_next_offset a raw offset.
    // Counted entries past the end add no lines, nor do entries that a header size of 0xFFFF puts
    // there, as they read as zeros.
    expect_damaged({
        {"directory past the end of the file",
         codeview_builder("NB07").subsection(pcode_subsection()).directory_offset(0x10000000).build(),
         "begin CodeView\n" + inconsistent, CUT},
        {"chain back to the first directory", two_directories(directory_of({1}).with_next(0)).build(),
         "begin CodeView\n" + pcode + "\t1\t0000\t0010\ta.c (MODULE)\n\n"},
        {"directory chained to itself", two_directories(directory_of({1}).with_next(1)).build(),
         "begin CodeView\n" + pcode + "\t1\t0000\t0010\ta.c (MODULE)\n\n"},
        {"next directory past the end of the file", two_directories(directory_of({1}).with_next_offset(0x10000000)).build(),
         "begin CodeView\n" + pcode + "\t1\t0000\t0010\ta.c (MODULE)\n" + inconsistent, CUT},
        {"next directory offset that wraps around to a directory before the base",
         two_directories(directory_of({1}).with_next_offset(wrapped_offset(pcode_before.size()))).before_base(pcode_before).build(),
         "begin CodeView\n" + pcode + "\t1\t0000\t0010\ta.c (MODULE)\n" + inconsistent, CUT},
        {"more entries counted than the file holds",
         codeview_builder("NB07")
             .subsection(pcode_subsection())
             .directory(directory_of({0}).with_entry_count(0xFFFFFFFF))
             .build(),
         "begin CodeView\n" + pcode + "\n", CUT},
        {"header size that puts the entries past the end of the file",
         codeview_builder("NB07")
             .subsection(pcode_subsection())
             .directory(directory_of({0}).with_header_size(0xFFFF))
             .build(),
         "begin CodeView\n\n", CUT},
    });
}

TEST(CodeView, DamagedSubsections) {
    const bytes module_before = older_module_subsection({1, 0, 0x10, "before.c", {}}).data;
    // Without an offset the builder places the subsection itself, and that first call finds out
    // where the trailer lies. An offset of trailer + 4 then leaves four bytes of the file for the
    // subsection's header, as the trailer is a signature and a distance of four bytes each.
    auto global_publics_at = [](std::optional<std::uint32_t> offset) {
        cv_subsection s = global_publics_subsection({{{1, 0, 0x81, "_d", {}}}, {}});
        if (offset) s.with_offset(*offset);
        return codeview_builder("NB07").subsection(s).build_image();
    };
    const std::uint32_t trailer = global_publics_at({}).trailer_offset;
    // The Pcode line appears even with its subsection out of reach, since the entry's type is
    // enough for it. In the cut public record, 9 bytes hold _a and the other 6 fall short of the 7
    // fixed bytes of _b, so _b is dropped and the next subsection is still listed.
    expect_damaged({
        {"subsections past the end of the file",
         codeview_builder("NB07")
             .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}).with_offset(0x40000000))
             .subsection(module_subsection({{{1, 0, 0x10}}, "b.c", {}, {}}).with_offset(0x40000000))
             .subsection(publics_subsection({{1, 0, 0x81, "_c", {}}}).with_offset(0x40000000))
             .subsection(global_publics_subsection({{{1, 0, 0x81, "_d", {}}}, {}}).with_offset(0x40000000))
             .subsection(pcode_subsection().with_offset(0x40000000))
             .build(),
         "begin CodeView\n\t; MPC -- Executable contains Pcode\n\n", CUT},
        {"subsection offset that wraps around to a module before the base",
         codeview_builder("NB05")
             .before_base(module_before)
             .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}})
                             .with_offset(wrapped_offset(module_before.size())))
             .build(),
         "begin CodeView\n\n\n", CUT},
        {"global publics header cut by the end of the file",
         global_publics_at(trailer + 4).data,
         "begin CodeView\n\n"},
        {"global publics running past the end of the file",
         codeview_builder("NB07")
             .directory_first()
             .subsection(global_publics_subsection({{{1, 0x10, 0x81, "_d", {}}}, 1000}))
             .build(),
         "begin CodeView\n\t1\t0010\t\t_d (SHORT)\n\n", CUT},
        {"module record shorter than its fixed fields",
         codeview_builder("NB05")
             .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}).with_size(12))
             .build(),
         "begin CodeView\n\n\n"},
        {"public record cut in its fixed fields",
         codeview_builder("NB05")
             .subsection(publics_subsection({{1, 0x10, 0x81, "_a", {}}, {1, 0x20, 0x81, "_b", {}}})
                             .with_size(9 + 6))
             .subsection(publics_subsection({{2, 0x30, 0x81, "_c", {}}}))
             .build(),
         "begin CodeView\n\t1\t0010\t\t_a (SHORT)\n\t2\t0030\t\t_c (SHORT)\n\n\n"},
    });
}

TEST(CodeView, NamesStopAtTheirRecordAndSubsection) {
    // A public name is cut at its subsection's end. A NUL ends what is shown but not the record:
    // _e is found by the stated length 5 of the name before it. In the global publics, the first
    // 20 bytes hold _first (11 fixed, 6 of name, 3 of padding), and 11 + 4 more leave _sec of the
    // second name.
    expect_damaged({
        {"public name longer than its subsection",
         codeview_builder("NB05")
             .subsection(publics_subsection({{1, 0x10, 0x81, "_abc", 200}}))
             .subsection(publics_subsection({{2, 0x20, 0x81, "_next", {}}}))
             .build(),
         "begin CodeView\n\t1\t0010\t\t_abc (SHORT)\n\t2\t0020\t\t_next (SHORT)\n\n\n"},
        {"public name with a NUL",
         codeview_builder("NB05")
             .subsection(publics_subsection({{1, 0x10, 0x81, std::string("ab\0cd", 5), {}},
                                             {1, 0x20, 0x81, "_e", {}}}))
             .build(),
         "begin CodeView\n\t1\t0010\t\tab (SHORT)\n\t1\t0020\t\t_e (SHORT)\n\n\n"},
        {"older module name longer than its subsection",
         codeview_builder("NB05")
             .subsection(older_module_subsection({1, 0, 0x10, "a.c", 255}))
             .subsection(pcode_subsection())
             .build(),
         "begin CodeView\n\t1\t0000\t0010\ta.c (MODULE)\n\t; MPC -- Executable contains Pcode\n\n\n"},
        {"module name longer than its subsection",
         codeview_builder("NB07")
             .subsection(module_subsection({{{1, 0, 0x10}}, "b.c", {}, 255}))
             .subsection(pcode_subsection())
             .build(),
         "begin CodeView\n\t1\t0000\t0010\tb.c (MODULE)\n\t; MPC -- Executable contains Pcode\n\n", CUT},
        // The name is read from the file at 8 + 12 x 3, where the directory's
        // first entry lies: its type 0x120 gives a name length of 0x20 and a
        // name of 0x01 (written "^A"), ended by the zero word after the type.
        {"module segment count past its subsection",
         codeview_builder("NB07")
             .subsection(module_subsection({{{1, 0, 0x10}}, "b.c", 3, {}}))
             .subsection(pcode_subsection())
             .build(),
         "begin CodeView\n\t1\t0000\t0010\t^A (MODULE)\n\t; MPC -- Executable contains Pcode\n\n", CUT},
        {"global public name cut by the symbol size",
         codeview_builder("NB07")
             .subsection(global_publics_subsection(
                 {{{1, 0x10, 0x81, "_first", {}}, {1, 0x20, 0x81, "_second_name", {}}}, 20 + 11 + 4}))
             .subsection(pcode_subsection())
             .build(),
         "begin CodeView\n\t1\t0010\t\t_first (SHORT)\n\t1\t0020\t\t_sec (SHORT)\n"
         "\t; MPC -- Executable contains Pcode\n\n"},
    });
}

TEST(CodeView, ModuleNameIsReadFromTheFilePastTheEntrySize) {
    const cv_module two_segments{{{1, 0x0000, 0x0010}, {2, 0x0020, 0x0030}}, "sized.c", {}, {}};
    // Descriptors start at byte 8 and take 12 bytes each. The stated size limits how many are
    // listed, (20 - 8) / 12 = 1 in the second case, while the name's place comes from the stored
    // segment count, 8 + 12 * 2 = 32. With 0xFFFF segments that place is 786428, far past the end,
    // and the name comes out empty.
    expect_damaged({
        {"entry size stopping right before the name",
         codeview_builder("NB07").subsection(module_subsection(two_segments).with_size(8 + 12 * 2)).build(),
         "begin CodeView\n\t1\t0000\t0010\tsized.c (MODULE)\n\t2\t0020\t0030\tsized.c (MODULE)\n\n"},
        {"entry size of one descriptor: the other is not listed, the name still is",
         codeview_builder("NB07").subsection(module_subsection(two_segments).with_size(8 + 12)).build(),
         "begin CodeView\n\t1\t0000\t0010\tsized.c (MODULE)\n\n"},
        {"name length byte past the end of the file",
         codeview_builder("NB07")
             .subsection(module_subsection({{{1, 0, 0x10}}, "far.c", 0xFFFF, {}}))
             .build(),
         "begin CodeView\n\t1\t0000\t0010\t (MODULE)\n\n", CUT},
    });
}

}  // namespace
}  // namespace nelist_test
