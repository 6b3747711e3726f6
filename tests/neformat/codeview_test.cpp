// CodeView data decoded to values: finding it, walking its directory in both
// layouts, the records of each subsection, type indexes, and the failures
// that stop a walk at the read where they happen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "neformat/codeview_symbols.h"
#include "neformat/codeview_types.h"
#include "tests/builder/codeview_builder.h"
#include "tests/support/failing_file.h"

namespace {

using namespace nebuild;

using test_file = tool_test::failing_file;

// Bytes that stand for the program before its debug information.
const bytes PROGRAM(0x30, 0xCC);

// The CodeView data goes behind the 0x30 bytes of PROGRAM and nothing is added after it. Its base
// is therefore never at file position 0, and a reader that took an offset from the base for a file
// position would land in the wrong place.
bytes after_program(const bytes& codeview) {
    bytes file = PROGRAM;
    file.insert(file.end(), codeview.begin(), codeview.end());
    return file;
}

// The file position of something the builder placed `offset` bytes from the base.
std::uint64_t at(const cv_image& cv, std::uint32_t offset) { return PROGRAM.size() + cv.base + offset; }

// Finds the data in a file that is expected to have some. An ASSERT cannot be used in a function
// that returns a value, so the checks only record a failure; value_or then hands back a default
// location instead of reading an empty optional, and the caller's test goes on.
ne::codeview_location found(ne::file_reader& reader) {
    const ne::codeview_search search = ne::find_codeview(reader);
    EXPECT_FALSE(search.failure);
    EXPECT_TRUE(search.found);
    return search.found.value_or(ne::codeview_location{});
}

// Drains the walk until next() gives nothing. That happens at a normal end, at an inconsistent
// header and at a failed read alike, so the walk is taken by reference and the caller asks its
// end() or failure() afterwards.
std::vector<ne::cv_dir_entry> entries_of(ne::cv_directory_walk& walk) {
    std::vector<ne::cv_dir_entry> entries;
    while (std::optional<ne::cv_dir_entry> entry = walk.next()) entries.push_back(*entry);
    return entries;
}

// Comparing this list in one step checks the number of entries and their order together, so a test
// that asserts it may index the entries afterwards.
std::vector<std::uint16_t> types_of(const std::vector<ne::cv_dir_entry>& entries) {
    std::vector<std::uint16_t> types;
    for (const ne::cv_dir_entry& e : entries) types.push_back(e.type);
    return types;
}

TEST(FindCodeView, PlacesTheBaseAndTheDirectory) {
    // Only NB07 selects the nb07 layout; NB05 and NB09 both have to come out as the older one.
    for (const char* signature : {"NB07", "NB05", "NB09"}) {
        SCOPED_TRACE(signature);
        const cv_image cv = codeview_builder(signature).subsection(pcode_subsection()).build_image();
        test_file file(after_program(cv.data));
        ne::file_reader reader(file);
        const ne::codeview_location location = found(reader);
        // The location holds file positions, not offsets from the base: at() adds the 0x30 bytes
        // of PROGRAM and the builder's own base to the offset, here 0.
        EXPECT_EQ(location.base, at(cv, 0));
        EXPECT_EQ(location.directory, at(cv, cv.directory_offsets[0]));
        // The conversion to std::string makes this a comparison of text; comparing the two char
        // pointers would only compare addresses.
        EXPECT_EQ(location.layout, std::string(signature) == "NB07" ? ne::cv_layout::nb07 : ne::cv_layout::older);
    }
}

// A file without CodeView data is an ordinary result, not an error: both `found` and `failure`
// stay empty. Only a read that fails sets `failure`.
TEST(FindCodeView, FilesWithoutCodeView) {
    struct no_codeview_case {
        const char* what;
        bytes file;
    };
    // The first case has 7 bytes, one fewer than the 8 of a trailer's signature and distance. The
    // two signature cases spoil one end and leave the other valid, so both ends have to be
    // checked. The distance 0x7FFFFFFF is far larger than the file, so going back by it would give
    // a position before byte 0.
    const std::vector<no_codeview_case> cases = {
        {"shorter than a trailer", bytes{'N', 'B', '0', '9', 0, 0, 0}},
        {"trailer without NB0", after_program(codeview_builder("NB09").trailer_signature("NC09").build())},
        {"base without NB0", after_program(codeview_builder("NA09").trailer_signature("NB09").build())},
        {"no directory", after_program(codeview_builder("NB05").directory_offset(0xFFFFFFFF).build())},
        {"base before the start of the file",
         after_program(codeview_builder("NB05").trailer_distance(0x7FFFFFFF).build())},
    };
    for (const no_codeview_case& c : cases) {
        SCOPED_TRACE(c.what);
        test_file file(c.file);
        ne::file_reader reader(file);
        const ne::codeview_search search = ne::find_codeview(reader);
        EXPECT_FALSE(search.found);
        EXPECT_FALSE(search.failure);
    }
}

TEST(FindCodeView, FailedReadOfTheBase) {
    const cv_image cv = codeview_builder("NB07").subsection(pcode_subsection()).build_image();
    // The failing range starts at the first byte of the base and is one byte long, so the trailer
    // that leads there can still be read. The search must then report the error instead of saying
    // that the file has no CodeView data.
    test_file file(after_program(cv.data), at(cv, 0), at(cv, 1));
    ne::file_reader reader(file);
    const ne::codeview_search search = ne::find_codeview(reader);
    EXPECT_FALSE(search.found);
    ASSERT_TRUE(search.failure);
    EXPECT_EQ(search.failure->what, ne::cv_failure::reason::read_failed);
    EXPECT_EQ(search.failure->error, EIO);
}

TEST(CodeViewDirectory, Nb07ChainInOrder) {
    // Subsections 0 and 1 are listed in the first directory and 2 in the second, whose link leads
    // back to the first. A walk that followed it without noticing would never end. The first
    // directory is also padded, and its entries must come out as if it were not.
    const cv_image cv = codeview_builder("NB07")
                            .subsection(pcode_subsection())
                            .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}).with_size(0x12345))
                            .subsection(publics_subsection({{1, 0, 0x81, "_p", {}}}, CV_PUBLICS_123))
                            .directory(directory_of({0, 1}).with_padding(4, 8))
                            .directory(directory_of({2}).with_next(0))  // back to the first: the chain ends
                            .build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    ne::cv_directory_walk walk(reader, found(reader));
    const std::vector<ne::cv_dir_entry> entries = entries_of(walk);
    ASSERT_EQ(types_of(entries), (std::vector<std::uint16_t>{CV_PCODE, CV_OLDER_MODULE, CV_PUBLICS_123}));
    // An entry's offset stays relative to the base, as the builder gives it; neither the base nor
    // the size of PROGRAM is added, unlike in the location's positions.
    EXPECT_EQ(entries[1].offset, cv.subsection_offsets[1]);
    EXPECT_EQ(entries[1].size, 0x12345u);  // 32 bits wide in NB07 entries
    EXPECT_EQ(walk.end(), ne::cv_directory_end::walked);
    EXPECT_FALSE(walk.failure());
    // A walk that has ended stays ended: a further call gives nothing and does not start the chain
    // again.
    EXPECT_FALSE(walk.next());
}

TEST(CodeViewDirectory, OlderLayoutInOrder) {
    // The subsection has the same size, 0x12345, as in the NB07 test, so the narrower field shows:
    // the low 16 bits, 0x2345, are what an older entry can hold.
    const cv_image cv = codeview_builder("NB09")
                            .subsection(pcode_subsection())
                            .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}).with_size(0x12345))
                            .build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    ne::cv_directory_walk walk(reader, found(reader));
    const std::vector<ne::cv_dir_entry> entries = entries_of(walk);
    ASSERT_EQ(types_of(entries), (std::vector<std::uint16_t>{CV_PCODE, CV_OLDER_MODULE}));
    EXPECT_EQ(entries[1].offset, cv.subsection_offsets[1]);
    EXPECT_EQ(entries[1].size, 0x2345u);  // 16 bits wide in older entries
    EXPECT_EQ(walk.end(), ne::cv_directory_end::walked);
}

// The second directory claims entries of 11 bytes, one fewer than the 12 an NB07 entry takes. The
// entry delivered before it is kept, and the end is told by end() alone: no read failed, so
// failure() stays empty.
TEST(CodeViewDirectory, InconsistentHeaderEndsTheChain) {
    const cv_image cv = codeview_builder("NB07")
                            .subsection(pcode_subsection())
                            .subsection(pcode_subsection())
                            .directory(directory_of({0}))
                            .directory(directory_of({1}).with_entry_size(11))
                            .build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    ne::cv_directory_walk walk(reader, found(reader));
    EXPECT_EQ(entries_of(walk).size(), 1u);
    EXPECT_EQ(walk.end(), ne::cv_directory_end::inconsistent);
    EXPECT_FALSE(walk.failure());
}

// An older entry takes 10 bytes, so 6554 of them make 65540 bytes, past 64 KB (65536), while 6553
// make 65530 and fit. The limit applies to the claimed count: the walk refuses before it delivers
// a first entry, though the file holds nowhere near that many.
TEST(CodeViewDirectory, OlderEntriesOf64KBAreTooLarge) {
    const cv_image cv = codeview_builder("NB09").entry_count(6554).build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    ne::cv_directory_walk walk(reader, found(reader));
    EXPECT_FALSE(walk.next());
    ASSERT_TRUE(walk.failure());
    EXPECT_EQ(walk.failure()->what, ne::cv_failure::reason::too_large);

    // One entry fewer is read, and ends where the file holds no more.
    const cv_image fitting = codeview_builder("NB09").subsection(pcode_subsection()).entry_count(6553).build_image();
    test_file fitting_file(after_program(fitting.data));
    ne::file_reader fitting_reader(fitting_file);
    ne::cv_directory_walk fitting_walk(fitting_reader, found(fitting_reader));
    EXPECT_EQ(types_of(entries_of(fitting_walk)), std::vector<std::uint16_t>{CV_PCODE});
    // Running out of file is not a failed read. The directory claims 6553 entries, the one that is
    // there is delivered, and no failure is recorded.
    EXPECT_FALSE(fitting_walk.failure());
}

TEST(CodeViewDirectory, FailedReadStopsTheWalkAfterTheEntriesBeforeIt) {
    const cv_image cv = codeview_builder("NB07")
                            .subsection(pcode_subsection())
                            .subsection(pcode_subsection())
                            .subsection(pcode_subsection())
                            .directory(directory_of({0, 1}))
                            .directory(directory_of({2}))
                            .build_image();
    struct failure_case {
        const char* what;
        std::uint64_t failing_at;
        std::size_t entries_before;
    };
    const std::uint64_t first = at(cv, cv.directory_offsets[0]);
    // The failing positions follow from a 16-byte header and 12-byte entries: the second entry
    // starts 16 + 12 = 28 bytes into the first directory, when one entry has already been
    // delivered. At the second directory's header both entries of the first are out.
    const std::vector<failure_case> cases = {
        {"the first header", first, 0},
        {"the second entry", first + 16 + 12, 1},
        {"the second header", at(cv, cv.directory_offsets[1]), 2},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Just one byte fails and everything behind it could be read, so a walk that skipped the
        // failure would deliver more entries than expected.
        test_file file(after_program(cv.data), c.failing_at, c.failing_at + 1);
        ne::file_reader reader(file);
        ne::cv_directory_walk walk(reader, found(reader));
        // The entries have to be drained first: the walk reads as it goes, so failure() has
        // nothing to tell until next() has reached the bad byte.
        EXPECT_EQ(entries_of(walk).size(), c.entries_before);
        ASSERT_TRUE(walk.failure());
        EXPECT_EQ(walk.failure()->what, ne::cv_failure::reason::read_failed);
        EXPECT_EQ(walk.failure()->error, EIO);
    }
}

// The subsections of `cv`, each read as the walk reaches its entry.
std::vector<ne::cv_subsection> subsections_of(ne::file_reader& reader) {
    // The location is kept because it is needed twice: the walk starts from its directory, and
    // each subsection is read at an offset from its base.
    const ne::codeview_location location = found(reader);
    ne::cv_directory_walk walk(reader, location);
    std::vector<ne::cv_subsection> read;
    while (std::optional<ne::cv_dir_entry> entry = walk.next()) {
        // A failed or unread subsection is added like the others, so index i here is the i-th
        // entry of the directory. Callers check the failures themselves.
        read.push_back(ne::read_cv_subsection(reader, location, *entry));
    }
    return read;
}

// The caller names the layout, since publics and global publics have different records and the
// walk gets only bytes. It reads them through a view, so `s` must stay alive while the walk runs.
std::vector<ne::cv_public> publics_of(const ne::cv_subsection& s, ne::cv_public_layout layout) {
    ne::cv_public_walk walk(s.bytes.view(), layout);
    std::vector<ne::cv_public> publics;
    while (std::optional<ne::cv_public> p = walk.next()) publics.push_back(*p);
    return publics;
}

// Segment, offset and type index are all 16-bit numbers, so arguments passed in the wrong order
// still compile; keep to the order in which the builder's records list them.
void expect_public(const ne::cv_public& p, std::uint16_t segment, std::uint16_t offset,
                   std::uint16_t type_index, std::string_view name) {
    EXPECT_EQ(p.segment, segment);
    EXPECT_EQ(p.offset, offset);
    EXPECT_EQ(p.type_index, type_index);
    EXPECT_EQ(p.name, name);
}

TEST(CodeViewSubsection, RecordsOfEveryKind) {
    const cv_image cv =
        codeview_builder("NB07")
            .subsection(older_module_subsection({0xFFFF, 0x1234, 0x0ABC, "util.c", {}}))
            .subsection(module_subsection({{{1, 0x0000, 0x0120}, {2, 0x12345, 0x20}}, "main.c", {}, {}}))
            .subsection(publics_subsection({{1, 0x0010, 0x81, "_main", {}}, {2, 0x0004, 0x01, std::string("ab\0c", 4), {}}}))
            .subsection(global_publics_subsection({{{3, 0x0030, 0xC0, "_g", {}}, {4, 0x0040, 0, "_h", {}}}, {}}))
            .subsection(pcode_subsection())
            .subsection(cv_subsection{0x103, bytes(16, 0x41), 0, {}, {}})
            .subsection(pcode_subsection().with_size(0))
            .build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    const std::vector<ne::cv_subsection> s = subsections_of(reader);
    // Guards the fixed indexes below: s[0] to s[6] are the seven subsections in the order in which
    // the builder was given them.
    ASSERT_EQ(s.size(), 7u);
    for (const ne::cv_subsection& one : s) {
        EXPECT_FALSE(one.overflow);
        EXPECT_FALSE(one.failure);
    }

    ASSERT_EQ(s[0].kind, ne::cv_subsection_kind::older_module);
    const std::optional<ne::cv_older_module> older = ne::decode_cv_older_module(s[0].bytes.view());
    ASSERT_TRUE(older);
    EXPECT_EQ(older->segment, 0xFFFF);
    EXPECT_EQ(older->offset, 0x1234);
    EXPECT_EQ(older->size, 0x0ABC);
    EXPECT_EQ(older->name, "util.c");

    ASSERT_EQ(s[1].kind, ne::cv_subsection_kind::module);
    // The module's name is passed as a record of its own, because it lies behind a variable number
    // of code ranges and is read separately from them.
    const std::optional<ne::cv_module> module = ne::decode_cv_module(s[1].bytes.view(), s[1].name_record.view());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->name, "main.c");
    EXPECT_EQ(module->segment_count, 2);
    // Code ranges count from 0: with two segments, 1 is the last valid index and 2 gives nothing.
    // The offset 0x12345 needs more than 16 bits, so a narrowed field would show.
    const std::optional<ne::cv_code_range> second = module->code_range(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->segment, 2);
    EXPECT_EQ(second->offset, 0x12345u);
    EXPECT_EQ(second->size, 0x20u);
    EXPECT_FALSE(module->code_range(2));

    ASSERT_EQ(s[2].kind, ne::cv_subsection_kind::publics);
    const std::vector<ne::cv_public> publics = publics_of(s[2], ne::cv_public_layout::publics);
    ASSERT_EQ(publics.size(), 2u);
    expect_public(publics[0], 1, 0x0010, 0x81, "_main");
    // The builder was given this name with an explicit length of 4; without it the literal would
    // already have ended at its NUL and the cut would not be tested.
    expect_public(publics[1], 2, 0x0004, 0x01, "ab");  // cut at the NUL

    ASSERT_EQ(s[3].kind, ne::cv_subsection_kind::global_publics);
    const std::vector<ne::cv_public> globals = publics_of(s[3], ne::cv_public_layout::global_publics);
    ASSERT_EQ(globals.size(), 2u);
    expect_public(globals[0], 3, 0x0030, 0xC0, "_g");
    expect_public(globals[1], 4, 0x0040, 0, "_h");

    EXPECT_EQ(s[4].kind, ne::cv_subsection_kind::pcode);
    EXPECT_EQ(s[5].kind, ne::cv_subsection_kind::unread);
    // This is the same subsection as s[4] except for its size of 0, which alone makes it unread.
    EXPECT_EQ(s[6].kind, ne::cv_subsection_kind::unread);
    // The builder stored 16 bytes for this type, 0x103, but the reader leaves them alone: a type
    // it does not read is neither loaded nor a failure.
    EXPECT_TRUE(s[5].bytes.bytes.empty());
}

TEST(CodeViewSubsection, OverflowReadsTheFirstSymbols) {
    // Records of 16 bytes: 65280 bytes hold 4080 of them.
    const std::vector<cv_public> many(4200, cv_public{1, 0x10, 0x82, "_sym0", {}});
    // 4200 records of 16 bytes are 67200 bytes, 1920 more than the limit of 65280, so the last 120
    // symbols must be left out.
    const cv_image cv = codeview_builder("NB07").subsection(global_publics_subsection({many, {}})).build_image();
    test_file file(after_program(cv.data));
    ne::file_reader reader(file);
    const std::vector<ne::cv_subsection> s = subsections_of(reader);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].overflow);
    // An overflow is no failure: the subsection is flagged and its bytes stop exactly at the
    // limit. As 65280 is a multiple of 16, the cut falls between two records and the walk ends on
    // a whole one.
    EXPECT_EQ(s[0].bytes.bytes.size(), ne::CV_LARGEST_SYMBOLS);
    EXPECT_EQ(publics_of(s[0], ne::cv_public_layout::global_publics).size(), 4080u);
}

// The kind comes from the directory entry, so it is known even when the first read of the
// subsection fails. The overflow is known only once the 16-byte header of the global publics has
// been read: a failure at byte 4 leaves it false, one at byte 16 finds it already true.
TEST(CodeViewSubsection, FailedReadsKeepWhatWasKnownBeforeThem) {
    const std::vector<cv_public> many(4200, cv_public{1, 0, 0x82, "_sym0", {}});
    const cv_image cv = codeview_builder("NB07")
                            .subsection(global_publics_subsection({many, {}}))
                            .subsection(module_subsection({{{1, 0, 0x10}, {2, 0, 0x10}}, "b.c", {}, {}}).with_size(8 + 12))
                            .build_image();
    struct failure_case {
        const char* what;
        std::uint64_t failing_at;
        ne::cv_subsection_kind kind;
        bool overflow;
    };
    const std::uint64_t globals = at(cv, cv.subsection_offsets[0]);
    const std::uint64_t module = at(cv, cv.subsection_offsets[1]);
    // A module's fixed part takes 8 bytes and each code range 12, so with two ranges the name
    // starts at 8 + 24 = 32. The directory gives this module a size of only 8 + 12 = 20, and the
    // failure at 32 shows that the name is looked for by the segment count, not by that size.
    const std::vector<failure_case> cases = {
        {"global publics header", globals + 4, ne::cv_subsection_kind::global_publics, false},
        {"global publics records", globals + 16, ne::cv_subsection_kind::global_publics, true},
        {"module", module, ne::cv_subsection_kind::module, false},
        // Past the 20 bytes of the directory's size, where the name lies.
        {"module name", module + 8 + 12 * 2, ne::cv_subsection_kind::module, false},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        test_file file(after_program(cv.data), c.failing_at, c.failing_at + 1);
        ne::file_reader reader(file);
        const ne::codeview_location location = found(reader);
        ne::cv_directory_walk walk(reader, location);
        // Stays empty when no subsection fails, which the assertion on its failure then catches.
        ne::cv_subsection failed;
        while (std::optional<ne::cv_dir_entry> entry = walk.next()) {
            ne::cv_subsection s = ne::read_cv_subsection(reader, location, *entry);
            // In the module cases the global publics come first and are read without a failure, so
            // the loop goes past them to the subsection that is meant.
            if (s.failure) {
                failed = std::move(s);
                break;
            }
        }
        EXPECT_EQ(failed.kind, c.kind);
        EXPECT_EQ(failed.overflow, c.overflow);
        ASSERT_TRUE(failed.failure);
        EXPECT_EQ(failed.failure->what, ne::cv_failure::reason::read_failed);
        EXPECT_EQ(failed.failure->error, EIO);
    }
}

TEST(CodeViewTypes, IndexesDescribed) {
    struct type_case {
        std::uint16_t index;
        ne::cv_type_kind kind;
        std::string_view base_name;
        ne::cv_type_mode mode;
    };
    // The whole index counts, not just its low byte: 0x0180 shares 0x80 with CHAR but is unknown.
    // 0x00D7 is the far pointer to STRING, while its neighbour 0x00D8 is already unknown. An index
    // that names no primitive gives an empty base name and the direct mode.
    const std::vector<type_case> cases = {
        {0x0000, ne::cv_type_kind::other, {}, ne::cv_type_mode::direct},
        {0x0001, ne::cv_type_kind::absolute, {}, ne::cv_type_mode::direct},
        {0x0200, ne::cv_type_kind::other, {}, ne::cv_type_mode::direct},
        {0x0080, ne::cv_type_kind::primitive, "CHAR", ne::cv_type_mode::direct},
        {0x00A1, ne::cv_type_kind::primitive, "SHORT", ne::cv_type_mode::near_pointer},
        {0x00D7, ne::cv_type_kind::primitive, "STRING", ne::cv_type_mode::far_pointer},
        {0x0083, ne::cv_type_kind::unknown_primitive, {}, ne::cv_type_mode::direct},
        {0x00D8, ne::cv_type_kind::unknown_primitive, {}, ne::cv_type_mode::direct},
        {0x00E0, ne::cv_type_kind::unknown_primitive, {}, ne::cv_type_mode::direct},
        {0x0180, ne::cv_type_kind::unknown_primitive, {}, ne::cv_type_mode::direct},
    };
    for (const type_case& c : cases) {
        // The trace shows the index in decimal: a failure for 0x00A1 is reported under 161.
        SCOPED_TRACE(c.index);
        const ne::cv_type type = ne::describe_cv_type(c.index);
        EXPECT_EQ(type.kind, c.kind);
        EXPECT_EQ(type.base_name, c.base_name);
        EXPECT_EQ(type.mode, c.mode);
    }
}

}  // namespace
