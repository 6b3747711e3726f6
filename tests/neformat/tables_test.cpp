// Walking the name tables and the entry table with bounds checks.
#include <gtest/gtest.h>

#include "neformat/entry_table.h"
#include "neformat/name_table.h"
#include "tests/builder/ne_builder.h"

namespace {

using namespace nebuild;

TEST(NameTable, WalksEntriesToTerminator) {
    // "MODULE" takes 1 + 6 + 2 bytes, so the second entry starts at 9. "Init" takes 1 + 4 + 2 and
    // ends at 16, where the zero byte closes a table of 17 bytes.
    bytes table;
    put_pascal(table, "MODULE");
    put_u16(table, 0);
    put_pascal(table, "Init");
    put_u16(table, 7);
    put_u8(table, 0);

    auto first = ne::read_name_table_entry(table, 0);
    ASSERT_EQ(first.kind, ne::name_step::entry);
    EXPECT_EQ(first.entry.name.chars(), "MODULE");
    EXPECT_EQ(first.entry.ordinal, 0);
    auto second = ne::read_name_table_entry(table, first.next);
    ASSERT_EQ(second.kind, ne::name_step::entry);
    EXPECT_EQ(second.entry.name.chars(), "Init");
    EXPECT_EQ(second.entry.ordinal, 7);
    EXPECT_EQ(ne::read_name_table_entry(table, second.next).kind, ne::name_step::end);
    EXPECT_EQ(ne::resident_name_table_size(table), table.size());
}

TEST(NameTable, TruncatedEntries) {
    bytes table = {5, 'A', 'B', 'C', 'D', 'E', 0x01};  // ordinal word cut short
    EXPECT_EQ(ne::read_name_table_entry(table, 0).kind, ne::name_step::truncated);
    // Starting at the very end is truncated, not end: the end needs a zero length byte that is
    // really there.
    EXPECT_EQ(ne::read_name_table_entry(table, table.size()).kind, ne::name_step::truncated);
    EXPECT_EQ(ne::read_name_table_entry(bytes{200, 'A'}, 0).kind, ne::name_step::truncated);
    EXPECT_EQ(ne::resident_name_table_size(bytes{0}), 1u);
    // Without a terminator the size is that of the bytes given, here 7.
    EXPECT_EQ(ne::resident_name_table_size(table), table.size());
}

TEST(EntryTable, BundlesOfEveryKind) {
    ne_builder b;
    b.unused_entries(2).fixed_entries(0xFE, {{0x1234, 3}}).movable_entries({{2, 0x0040}, {3, 0x0050}});
    // The builder's entry table sits between the imported names and the
    // non-resident names; take it back out of the file through the header.
    ne_image image = b.build_image();
    // The header's table offsets count from the new header, not from the start of the file, so
    // ne_offset is added again in the slice below.
    auto h = ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset));
    ne::byte_view table = *ne::byte_view(image.file).slice(image.ne_offset + h->ne_enttab, h->ne_cbenttab);

    auto unused = ne::read_entry_bundle(table, 0);
    ASSERT_EQ(unused.kind, ne::bundle_step::bundle);
    EXPECT_EQ(unused.bundle.count, 2);
    // Unused entries take no bytes in the table, so both count as present although nothing follows
    // the bundle's two header bytes.
    EXPECT_EQ(unused.bundle.entries_present(), 2u);
    EXPECT_EQ(unused.bundle.entry_size(), 0u);

    auto fixed = ne::read_entry_bundle(table, unused.next);
    ASSERT_EQ(fixed.kind, ne::bundle_step::bundle);
    ASSERT_EQ(fixed.bundle.entries_present(), 1u);
    // A fixed bundle names its segment once for its entries, in its own header, so the 0xFE given
    // to the builder comes back from entry(0).
    EXPECT_EQ(fixed.bundle.entry(0).segment, 0xFE);
    EXPECT_EQ(fixed.bundle.entry(0).offset, 0x1234);
    EXPECT_EQ(fixed.bundle.entry(0).flags, 3);

    auto movable = ne::read_entry_bundle(table, fixed.next);
    ASSERT_EQ(movable.kind, ne::bundle_step::bundle);
    ASSERT_EQ(movable.bundle.entries_present(), 2u);
    // Movable entries carry their own segment numbers, so two entries of one bundle can differ: 2
    // and 3 here.
    EXPECT_EQ(movable.bundle.entry(1).segment, 3);
    EXPECT_EQ(movable.bundle.entry(1).offset, 0x0050);

    EXPECT_EQ(ne::read_entry_bundle(table, movable.next).kind, ne::bundle_step::end);
}

TEST(EntryTable, TruncatedBundleKeepsWholeEntries) {
    // Count 3 and segment 1 are followed by entries of 3 bytes, a flags byte and an offset word.
    // Whole, that would be 2 + 3 * 3 = 11 bytes; there are 10.
    bytes table = {3, 1, 1, 0x10, 0x00, 1, 0x20, 0x00, 1, 0x30};  // third entry cut short
    auto step = ne::read_entry_bundle(table, 0);
    EXPECT_EQ(step.kind, ne::bundle_step::truncated);
    EXPECT_EQ(step.bundle.entries_present(), 2u);
    EXPECT_EQ(step.bundle.entry(1).offset, 0x20);
    EXPECT_EQ(ne::read_entry_bundle(bytes{4}, 0).kind, ne::bundle_step::truncated);
    // An empty table lacks even the zero count that ends it, so it is truncated.
    EXPECT_EQ(ne::read_entry_bundle(bytes{}, 0).kind, ne::bundle_step::truncated);
}

}  // namespace
