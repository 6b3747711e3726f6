// The "begin segtab" section, the "No NULL segment" line and the
// "begin modref" section.
#include <gtest/gtest.h>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Replaces the whole flags word, so the type that code_segment or data_segment set is lost: a code
// segment given 0x0007 is listed as DATA. The segment is a copy, and the caller's own is
// unchanged.
segment with_flags(segment s, std::uint16_t flags) {
    s.flags = flags;
    return s;
}

TEST(Segments, TypeWidthAndFileOffsetAtEachAlignment) {
    for (std::uint16_t shift : {0, 4, 9}) {
        SCOPED_TRACE(shift);
        // With no data in the file the listed offset is 0 at each shift, while the length still
        // comes from cbseg, set by hand here because the segment holds no bytes.
        segment no_data = data_segment(0);
        no_data.no_file_data = true;
        no_data.cbseg = 0x0100;
        // A fixed sector makes the shift visible: 9 is listed as offset 9, 0x90 or 0x1200 for
        // shifts of 0, 4 and 9. The length listed is cbseg, not the 8 bytes of content.
        segment placed = code_segment(8);
        placed.sector = 9;
        placed.cbseg = 0x0A3C;
        ne_builder b;
        b.program("TEST")
            .align(shift)
            .add_segment(code_segment(0x20))
            .add_segment(data_segment(0x10))
            .add_segment(with_flags(code_segment(4), 0x0002))  // any type bit makes DATA
            .add_segment(with_flags(code_segment(4), 0x0007))
            .add_segment(with_flags(code_segment(4), 0x2000))
            .add_segment(with_flags(code_segment(4), 0x0018))  // other bits leave CODE
            .add_segment(with_flags(data_segment(4), 0x2001))
            .add_segment(no_data)
            .add_segment(placed);
        ne_image image = b.build_image();
        const std::vector<std::uint32_t>& at = image.segment_offsets;
        // The low three flag bits decide between CODE and DATA, and 0x2000 adds USE32 to either.
        // 0x0018 touches neither, so segment 6 is listed as plain CODE.
        const std::string segtab = "begin segtab\n" + segment_line(1, at[0], 0x20) +
                                   segment_line(2, at[1], 0x10, "DATA") + segment_line(3, at[2], 4, "DATA") +
                                   segment_line(4, at[3], 4, "DATA") + segment_line(5, at[4], 4, "CODE", "USE32") +
                                   segment_line(6, at[5], 4) + segment_line(7, at[6], 4, "DATA", "USE32") +
                                   segment_line(8, 0, 0x0100, "DATA") + segment_line(9, 9u << shift, 0x0A3C) + "\n";
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines() + entry_section("TEST") + segtab + modref_section() + reloc_section(""),
                              "", 0}));
    }
}

TEST(Segments, NullSegmentLine) {
    struct null_case {
        std::string name;
        // Number of the automatic data segment, counted from 1; 0 means there is none, and then no
        // word is tested.
        std::uint16_t autodata;
        bool no_file_data;
        // Whether "No NULL segment" is expected: it appears when the first word of the automatic
        // data segment is not zero. For 0x00FF one zero byte is not enough.
        bool line;
    };
    // Segment 1 begins with a zero word, segment 2 with 0x00FF.
    const std::vector<null_case> cases = {
        {"no automatic data", 0, false, false},
        {"zero word", 1, false, false},
        {"half a zero word", 2, false, true},
        {"no data in the file", 1, true, true},  // the word at file offset 0 is "MZ"
    };
    for (const null_case& c : cases) {
        SCOPED_TRACE(c.name);
        segment first = data_segment(16).word(0, 0x0000);
        // Without file data the segment's offset is 0, so the word tested is the start of the file
        // and the line appears, although the segment was given a zero word.
        first.no_file_data = c.no_file_data;
        ne_builder b;
        b.program("TEST").autodata(c.autodata).add_segment(first).add_segment(data_segment(16).word(0, 0x00FF));
        ne_image image = b.build_image();
        const std::string segtab = "begin segtab\n" + segment_line(1, image.segment_offsets[0], 16, "DATA") +
                                   segment_line(2, image.segment_offsets[1], 16, "DATA") + "\n";
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines("program", c.autodata) + entry_section("TEST") + segtab +
                                  (c.line ? "No NULL segment\n\n" : "") + modref_section() + reloc_section(""),
                              "", 0}));
    }
}

TEST(Segments, ModuleReferencesInUpperCase) {
    ne_builder b;
    // Repeated references are kept in table order, so KERNEL is listed twice. Only the letters a
    // to z change case; the byte 0xE4 is written as stored.
    b.program("TEST").add_segment(code_segment(16)).module_ref("kernel").module_ref("User32x")
        .module_ref("gdi\xE4").module_ref("kernel");
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines() + entry_section("TEST") + segment_section(image) +
                              modref_section("\tKERNEL\n\tUSER32X\n\tGDI\xE4\n\tKERNEL\n") + reloc_section(""),
                          "", 0}));
}

TEST(Segments, AssumedHeaderWithoutSegments) {
    ne_builder b;
    b.program("TEST").bare();
    // With no segments the segtab section is left out altogether, heading included, while the
    // modref and reloc sections still appear.
    EXPECT_EQ(list(b.build(), {"-NOB", "-ASS"}),
              (run_result{header_lines() + entry_section("TEST") + modref_section() + reloc_section(""), "", 0}));
}

}  // namespace
}  // namespace nelist_test
