// Decoding the fixed-size records, and the two offset helpers.
#include <gtest/gtest.h>

#include "neformat/records.h"
#include "neformat/signatures.h"
#include "tests/builder/ne_builder.h"

namespace {

using namespace nebuild;

TEST(Records, NeHeaderRoundTripsEveryField) {
    ne::ne_header h;
    // Every value set here is nonzero, so a field that the encoder or decoder drops cannot pass as
    // a default of 0.
    h.ne_magic = 0x454E; h.ne_ver = 5; h.ne_rev = 10; h.ne_enttab = 0x1234; h.ne_cbenttab = 0x2345;
    h.ne_crc = 0xDEADBEEF; h.ne_flags = 0x8302; h.ne_autodata = 3; h.ne_heap = 0x400;
    h.ne_stack = 0x2000; h.ne_csip = 0x00010020; h.ne_sssp = 0x00030000; h.ne_cseg = 7;
    h.ne_cmod = 2; h.ne_cbnrestab = 0x55; h.ne_segtab = 0x40; h.ne_rsrctab = 0x78;
    h.ne_restab = 0x80; h.ne_modtab = 0x90; h.ne_imptab = 0x94; h.ne_nrestab = 0x12345678;
    h.ne_cmovent = 4; h.ne_align = 9; h.ne_cres = 1; h.ne_exetyp = 2; h.ne_flagsothers = 8;
    h.ne_pretthunks = 0xA1; h.ne_psegrefbytes = 0xB2; h.ne_swaparea = 0xC3; h.ne_expver = 0x030A;
    // The encoder comes from the test builder and the decoder from the library, so the two sides
    // check each other.
    bytes raw = encode_ne_header(h);
    ASSERT_EQ(raw.size(), 64u);
    // Spot-check the byte order of a few fields against the format's offsets.
    EXPECT_EQ(raw[0x00], 'N');
    EXPECT_EQ(raw[0x01], 'E');
    // The low and high bytes of ne_nrestab, 0x12345678, pin both its offset and its byte order.
    // The round trip alone would miss a mistake that encoder and decoder share.
    EXPECT_EQ(raw[0x2C], 0x78);
    EXPECT_EQ(raw[0x2F], 0x12);
    EXPECT_EQ(raw[0x36], 2);
    auto decoded = ne::decode_ne_header(raw);
    ASSERT_TRUE(decoded);
    // Comparing the re-encoded bytes covers all the fields at once, without one expectation for
    // each.
    EXPECT_EQ(encode_ne_header(*decoded), raw);
    // One byte short of 64 gives no header at all, not a partly filled one.
    EXPECT_FALSE(ne::decode_ne_header(ne::byte_view(raw.data(), 63)));
}

TEST(Records, MzHeaderFields) {
    bytes raw(64, 0);
    set_u16(raw, 0x00, 0x5A4D);
    set_u16(raw, 0x02, 0x0090);
    set_u16(raw, 0x04, 0x0003);
    set_u16(raw, 0x08, 0x0004);
    set_u16(raw, 0x18, 0x0040);
    set_u32(raw, 0x3C, 0x00000080);
    auto h = ne::decode_mz_header(raw);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->e_magic, 0x5A4D);
    EXPECT_EQ(h->e_cblp, 0x90);
    EXPECT_EQ(h->e_cp, 3);
    EXPECT_EQ(h->e_cparhdr, 4);
    EXPECT_EQ(h->e_lfarlc, 0x40);
    EXPECT_EQ(h->e_lfanew, 0x80u);
    // At 60 bytes the view ends exactly where e_lfanew begins, at 0x3C, so a decoder that asked
    // only for the fields before it would wrongly succeed.
    EXPECT_FALSE(ne::decode_mz_header(ne::byte_view(raw.data(), 60)));
}

TEST(Records, MzImageSize) {
    struct size_case {
        std::uint16_t e_cp, e_cblp;
        std::uint32_t size;
    };
    // The last page counts in full when e_cblp is 0, so 3 pages give 1536 bytes; with 0x90 they
    // give 2 * 512 + 0x90, or 1168. No pages give 0 and must not wrap below it. The largest count,
    // 0xFFFF * 512, needs a 32-bit result.
    for (const size_case& c : std::vector<size_case>{
             {3, 0, 1536}, {1, 1, 1}, {3, 0x90, 2 * 512 + 0x90}, {0, 0, 0}, {0xFFFF, 0, 0xFFFFu * 512}}) {
        ne::mz_header h;
        h.e_cp = c.e_cp;
        h.e_cblp = c.e_cblp;
        EXPECT_EQ(ne::mz_image_size(h), c.size) << c.e_cp << " " << c.e_cblp;
    }
}

TEST(Records, SegmentEntryAndFileOffset) {
    bytes raw = {0x09, 0x00, 0x3C, 0x0A, 0x01, 0x21, 0x00, 0x10};
    auto s = ne::decode_segment_entry(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ns_sector, 9);
    EXPECT_EQ(s->ns_cbseg, 0x0A3C);
    EXPECT_EQ(s->ns_flags, 0x2101);
    EXPECT_EQ(s->ns_minalloc, 0x1000);
    // The sector is shifted left by the alignment: 9 << 9 is 0x1200.
    EXPECT_EQ(ne::segment_file_offset(*s, 9), 0x1200u);
    EXPECT_EQ(ne::segment_file_offset(*s, 0), 9u);
    EXPECT_EQ(ne::segment_file_offset(*s, 0x0109), 0x1200u);  // only the low byte counts
    // From here on the result outgrows 32 bits. At 31 only the lowest bit of the sector is left,
    // and at 40 nothing is. C++ does not define a 32-bit shift by 32 or more, so the helper has to
    // produce that 0 itself.
    EXPECT_EQ(ne::segment_file_offset({0xFFFF, 0, 0, 0}, 16), 0xFFFF0000u);
    EXPECT_EQ(ne::segment_file_offset({0xFFFF, 0, 0, 0}, 31), 0x80000000u);
    EXPECT_EQ(ne::segment_file_offset({0xFFFF, 0, 0, 0}, 40), 0u);
}

TEST(Records, RelocationRecordReadings) {
    // The second byte, 5, holds both the target type and the additive bit. The last four bytes are
    // read in two ways: as FF, 00 and the word 7 for a segment target, or as the words 0x00FF and
    // 7 for an import.
    bytes raw = {0x03, 0x05, 0x12, 0x00, 0xFF, 0x00, 0x07, 0x00};
    auto r = ne::decode_relocation_record(raw);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nr_stype, 3);
    EXPECT_EQ(r->target_type(), ne::NR_IMPORT_ORDINAL);
    EXPECT_TRUE(r->additive());
    EXPECT_EQ(r->nr_soff, 0x12);
    EXPECT_EQ(r->nr_segno(), 0xFF);
    EXPECT_EQ(r->nr_res(), 0);
    EXPECT_EQ(r->nr_entry(), 7);
    EXPECT_EQ(r->nr_mod(), 0x00FF);
    EXPECT_EQ(r->nr_proc(), 7);
    EXPECT_FALSE(ne::decode_relocation_record(ne::byte_view(raw.data(), 7)));
}

TEST(Records, ExtenderStructures) {
    bytes dir = {'D', 'L', 'L', 'D', 16, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto header = ne::decode_dll_directory_header(dir);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->signature_low, ne::DLLD_SIGNATURE_LOW);
    EXPECT_EQ(header->signature_high, ne::DLLD_SIGNATURE_HIGH);
    EXPECT_EQ(header->header_size, 16);
    EXPECT_EQ(header->entry_count, 2);

    // The name fills all eight bytes and so has no terminating zero; the decoder has to stop at
    // the field's end. The position follows it, low byte first.
    bytes entry = {'D', 'O', 'S', 'C', 'A', 'L', 'L', 'S', 0x00, 0x10, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(ne::decode_dll_directory_entry(entry)->module_name, "DOSCALLS");
    EXPECT_EQ(ne::decode_dll_directory_entry(entry)->image_position, 0x1000u);
    // A zero inside the field ends the name early, and the letters after it are dropped.
    entry[3] = 0;
    EXPECT_EQ(ne::decode_dll_directory_entry(entry)->module_name, "DOS");

    // Fourteen bytes: the signature in two words, then one size word and two double words. Their
    // values add up to 0x10 + 0x200 + 0x30, which is 0x240.
    bytes sym(14, 0);
    set_u16(sym, 0, 0x5953);
    set_u16(sym, 2, 0x314D);
    set_u16(sym, 4, 0x10);
    set_u32(sym, 6, 0x200);
    set_u32(sym, 10, 0x30);
    auto s = ne::decode_sym1_header(sym);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->signature_low, ne::SYM1_SIGNATURE_LOW);
    EXPECT_EQ(s->size_word + s->size_dword1 + s->size_dword2, 0x240u);

    // Only the signature and the three double words read back below are filled in. All 128 bytes
    // are required, though the last of these fields ends at 0x36.
    bytes p2(128, 0);
    set_u16(p2, 0x00, ne::P2_SIGNATURE);
    set_u32(p2, 0x06, 0x1000);
    set_u32(p2, 0x2E, 0x800);
    set_u32(p2, 0x32, 0x100);
    auto p = ne::decode_p2_header(p2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->next_offset, 0x1000u);
    EXPECT_EQ(p->appended_offset, 0x800u);
    EXPECT_EQ(p->appended_length, 0x100u);
    EXPECT_FALSE(ne::decode_p2_header(ne::byte_view(p2.data(), 127)));
}

TEST(Signatures, LettersInFileOrder) {
    EXPECT_EQ(ne::signature_letters(ne::NE_SIGNATURE), "NE");
    EXPECT_EQ(ne::signature_letters(ne::MZ_SIGNATURE), "MZ");
    EXPECT_EQ(ne::signature_letters(ne::W3_SIGNATURE), "W3");
    EXPECT_EQ(ne::signature_letters(ne::PE_SIGNATURE), "PE");
    // The second byte is not a letter and is kept as it is. The length is passed so that the
    // expected string is exactly two bytes.
    EXPECT_EQ(ne::signature_letters(ne::I386_OBJECT_MACHINE), std::string("L\x01", 2));
}

}  // namespace
