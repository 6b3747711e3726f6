// The configuration-block reader on bound files built from descriptions:
// the walk over stubs, extender images, symbol blocks and the DLL directory,
// the layout conversions, every message at the verbosity that writes it,
// and chains that point back into themselves or far past the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "neformat/config_reader.h"
#include "tests/builder/extender_builder.h"
#include "tests/support/failing_file.h"

namespace {

using namespace nebuild;
using ne::cfg_block;

constexpr const char* TOOL = "BRINDLE";
constexpr const char* FILE_NAME = "BOUND.EXE";

// Everything one search shows: its result, the block and its position (as
// the caller's outputs hold them afterwards), standard error as a tool
// writes the messages there, and the status of a run that the search ended.
struct outcome {
    int result = 0;
    std::uint32_t block_position = 0;
    std::string err;
    std::optional<int> run_status;

    friend bool operator==(const outcome&, const outcome&) = default;
};

void PrintTo(const outcome& o, std::ostream* os) {
    *os << "result " << o.result << ", block at 0x" << std::hex << o.block_position << std::dec
        << ", stderr " << testing::PrintToString(o.err);
    if (o.run_status) *os << ", run ended with " << *o.run_status;
}

outcome found_at(std::uint32_t block_position) { return {ne::CFG_OK, block_position, "", {}}; }
outcome failed(int result, std::string err = "") { return {result, 0, std::move(err), {}}; }

// A search that met a directory entry it could not read: the tool writes the
// message and ends its run with status 1.
outcome run_ended(std::string err) { return {ne::CFG_DLL_DIRECTORY_CORRUPT, 0, std::move(err), 1}; }

// The messages as a tool writes them to standard error, one after another.
std::string written(const ne::config_messages& messages) {
    std::string text;
    for (const std::string& message : messages) text += message;
    return text;
}

// One run's reader over a file held in memory.
class reader {
public:
    explicit reader(bytes image) {
        files_.add(FILE_NAME, std::move(image));
        file_ = files_.open_read(FILE_NAME);
    }

    outcome find(int verbosity, int wanted_image) {
        return capture([&](ne::config_messages& messages) {
            return ne::find_config_block(state, TOOL, verbosity, file_.get(), FILE_NAME, wanted_image,
                                         &block_position_, &block, messages);
        });
    }

    // The reader's own walk from a position, after a search has set it up.
    outcome read_from(int verbosity, std::uint32_t position) {
        return capture([&](ne::config_messages& messages) {
            return ne::read_config_block(state, verbosity, position, &block, &block_position_, &next_position,
                                         messages);
        });
    }

    ne::config_reader_state state;
    cfg_block block;
    std::uint32_t next_position = 0;

private:
    // The call's result and outputs, its messages written as a tool writes
    // them, and the run's end when the call asks for it.
    template <typename Call>
    outcome capture(Call call) {
        block_position_ = 0;
        ne::config_messages messages;
        outcome o;
        o.result = call(messages);
        o.block_position = block_position_;
        o.err = written(messages);
        if (o.result == ne::CFG_DLL_DIRECTORY_CORRUPT) o.run_status = 1;
        return o;
    }

    io::memory_files files_;
    std::unique_ptr<io::input_file> file_;
    std::uint32_t block_position_ = 0;
};

outcome find(const bytes& file, int verbosity, int wanted_image) {
    return reader(file).find(verbosity, wanted_image);
}

// The stored bytes of a block as the builder writes it.
cfg_block stored(const config_block& description) {
    cfg_block block;
    const bytes encoded = description.encode();
    std::copy_n(encoded.begin(), block.bytes.size(), block.bytes.begin());
    return block;
}

config_block c5() { return block_in_layout(CFG_C5); }

dos_stub stub_with(config_block block) {
    dos_stub s;
    s.block = std::move(block);
    return s;
}

// A stub whose load module starts with no block signature.
dos_stub stub_without_block() {
    dos_stub s;
    s.load_module = bytes(CONFIG_BLOCK_BYTES, 0);
    return s;
}

p3_image p3_with(config_block block) {
    p3_image image;
    image.block = std::move(block);
    return image;
}

ne_builder dll_with(const std::string& name, const config_block& block) {
    ne_builder b;
    b.dll(name).add_segment(config_segment(block));
    return b;
}

ne_builder program_with(const config_block& block) {
    ne_builder b;
    b.program("BOUNDAPP").add_segment(config_segment(block));
    return b;
}

TEST(FindConfigBlock, StubBlockRightAfterTheDosHeader) {
    const config_block block = c5().version(0x100, "2.1").switches(0x120, "-X -Y");
    const bound_file built = extender_builder().stub(stub_with(block)).build();
    ASSERT_EQ(built.file.size(), 64u + 514u);

    reader r(built.file);
    EXPECT_EQ(r.find(2, 1), found_at(0x40));  // e_cparhdr 4 paragraphs
    EXPECT_EQ(r.block.bytes, stored(block).bytes);
    EXPECT_EQ(r.state.image_number, 1);

    // The second call, from the file's start, names the same block and the
    // position behind the DOS image.
    EXPECT_EQ(r.read_from(0, 0), found_at(0x40));
    EXPECT_EQ(r.next_position, 64u + 514u);
}

TEST(FindConfigBlock, StubsSignedMpAndMqAreDosHeadersToo) {
    for (std::uint16_t signature : {0x504D, 0x514D}) {
        dos_stub s = stub_with(c5());
        s.signature = signature;
        s.e_cparhdr = 8;
        EXPECT_EQ(find(extender_builder().stub(s).build().file, 2, 1), found_at(0x80)) << signature;
    }
}

TEST(FindConfigBlock, ExtenderAndSymbolImagesAreSteppedOver) {
    struct chain_case {
        const char* name;
        p2_image p2;
    };
    p2_image plain;  // goes on behind itself, by the distance at 0x06
    p2_image appended;  // goes on in its appended region, not by 0x06
    appended.body = bytes(0x40, 0xEE);
    appended.appended = to_part("symbols");
    appended.next = raw_value(0x7FFF0000);
    p2_image length_zero;  // an appended region of length 0 is not used
    length_zero.appended = raw_value(0x7FFF0000);
    length_zero.appended_length = 0;
    const std::vector<chain_case> cases = {
        {"distance at 0x06", plain},
        {"appended region", appended},
        {"appended region of length 0", length_zero},
    };
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.name);
        sym1_block symbols;
        symbols.symbols = bytes(0x33, 0x11);
        symbols.further_size = 5;
        const bound_file built = extender_builder()
                                     .p2(c.p2)
                                     .sym1(symbols, "symbols")
                                     .raw(bytes(5, 0xCC))
                                     .p3(p3_with(c5()), "p3")
                                     .build();
        reader r(built.file);
        EXPECT_EQ(r.find(2, 1), found_at(built.block_position("p3")));
        EXPECT_EQ(r.state.image_number, 1);
    }
}

TEST(FindConfigBlock, OlderLayoutsAreConvertedToTheCurrentOne) {
    // Bytes the conversions keep or move, distinct at every offset.
    bytes filler(CONFIG_BLOCK_BYTES);
    for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<std::uint8_t>(0x80 | (i * 7));

    config_block c4 = block_in_layout(CFG_C4);
    c4.raw_bytes(0, bytes(filler.begin(), filler.begin() + 0x32))
        .raw_bytes(0x4E, bytes(filler.begin() + 0x4E, filler.end()))
        .far_address(0x3A, 0x0010, 0x0004)
        .far_address(0x3E, 0x1234, 0x0005)
        .far_address(0x42, 0xFFFF, 0xFFFF)
        .far_address(0x46, 0x0000, 0x0200)
        .far_address(0x4A, 0x0001, 0x0000);
    const cfg_block as_stored = stored(c4);

    cfg_block expected = as_stored;
    expected.set_word(0x32, ne::CFG_LAYOUT_C5);
    expected.set_dword(0x3A, 0);
    expected.set_dword(0x3E, 0x104);
    expected.set_dword(0x42, 0x12345);
    expected.set_dword(0x46, 0x10FFEF);
    expected.set_dword(0x4A, 0x200);
    expected.set_dword(0x4E, 0x10);
    std::copy_n(as_stored.bytes.begin() + 0x4E, 8, expected.bytes.begin() + 0x52);
    std::copy_n(as_stored.bytes.begin() + 0x56, 32, expected.bytes.begin() + 0x5A);
    std::fill(expected.bytes.begin() + 0x7A, expected.bytes.begin() + 0x7F, 0);   // 0x7F is kept
    std::fill(expected.bytes.begin() + 0x80, expected.bytes.begin() + 0x201, 0);  // so is 0x201

    const bound_file built = extender_builder().p3(p3_with(c4), "p3").build();
    reader r(built.file);
    EXPECT_EQ(r.find(2, 1), found_at(built.block_position("p3")));
    EXPECT_EQ(r.block.bytes, expected.bytes);
}

TEST(FindConfigBlock, C3AddressesCountByTheirOffsetAloneInsideAnNeImage) {
    bytes filler(CONFIG_BLOCK_BYTES);
    for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<std::uint8_t>(0x80 | (i * 5));
    config_block c3 = block_in_layout(CFG_C3);
    c3.raw_bytes(0x4A, bytes(filler.begin() + 0x4A, filler.end()))
        .far_address(0x3A, 0x0010, 0x0004)
        .far_address(0x3E, 0x0020, 0x0001)
        .far_address(0x42, 0x0000, 0x0300)
        .far_address(0x46, 0x1000, 0x0002);

    struct c3_case {
        const char* name;
        bound_file built;
        std::string image;
        std::array<std::uint32_t, 4> offsets;  // at 0x3E, 0x42, 0x46, 0x4A
    };
    const std::vector<c3_case> cases = {
        {"NE image", extender_builder().ne(program_with(c3), "app").build(), "app", {0x4, 0x1, 0x300, 0x2}},
        {"P3 image", extender_builder().p3(p3_with(c3), "p3").build(), "p3", {0x104, 0x201, 0x300, 0x10002}},
        {"DOS stub", extender_builder().stub(stub_with(c3), "stub").build(), "stub",
         {0x104, 0x201, 0x300, 0x10002}},
    };
    for (const c3_case& c : cases) {
        SCOPED_TRACE(c.name);
        const cfg_block as_stored = stored(c3);
        cfg_block expected = as_stored;
        expected.set_word(0x32, ne::CFG_LAYOUT_C5);
        expected.set_dword(0x3A, 0);
        for (std::size_t i = 0; i < 4; ++i) expected.set_dword(0x3E + 4 * i, c.offsets[i]);
        expected.set_dword(0x4E, 0);
        std::fill(expected.bytes.begin() + 0x52, expected.bytes.begin() + 0x7F, 0);
        std::fill(expected.bytes.begin() + 0x80, expected.bytes.begin() + 0x201, 0);

        reader r(c.built.file);
        EXPECT_EQ(r.find(2, 1), found_at(c.built.block_position(c.image)));
        EXPECT_EQ(r.block.bytes, expected.bytes);
    }
}

TEST(FindConfigBlock, C5BaseIsSubtractedFromTheOffsets) {
    struct base_case {
        const char* name;
        std::uint32_t base;
        std::array<std::uint32_t, 5> stored;  // at 0x3E, 0x42, 0x46, 0x4A, 0x4E
        std::array<std::uint32_t, 5> returned;
    };
    const std::vector<base_case> cases = {
        {"no further item", 0x200, {0x280, 0x300, 0x210, 0x400, 0}, {0x80, 0x100, 0x10, 0x200, 0}},
        {"further item", 0x200, {0x280, 0x300, 0x210, 0x400, 0x250}, {0x80, 0x100, 0x10, 0x200, 0x50}},
        {"base 0", 0, {0x280, 0x300, 0x210, 0x400, 0x250}, {0x280, 0x300, 0x210, 0x400, 0x250}},
        {"offset below the base", 0x200, {0x100, 0x200, 0, 0x200, 0}, {0xFFFFFF00, 0, 0xFFFFFE00, 0, 0}},
    };
    for (const base_case& c : cases) {
        SCOPED_TRACE(c.name);
        config_block block = c5();
        block.base = c.base;
        for (std::size_t i = 0; i < 5; ++i) block.dword(0x3E + 4 * i, c.stored[i]);
        cfg_block expected = stored(block);
        expected.set_dword(0x3A, 0);
        for (std::size_t i = 0; i < 5; ++i) expected.set_dword(0x3E + 4 * i, c.returned[i]);

        reader r(extender_builder().stub(stub_with(block)).build().file);
        EXPECT_EQ(r.find(2, 1), found_at(0x40));
        EXPECT_EQ(r.block.bytes, expected.bytes);
        EXPECT_EQ(r.block.base_offset(), 0u);
    }
}

TEST(FindConfigBlock, ProductLettersFrom1ToV) {
    for (std::uint16_t product : {0x3150, 0x4F50, 0x5650}) {
        config_block block = c5();
        block.product = product;
        EXPECT_EQ(find(extender_builder().stub(stub_with(block)).build().file, 2, 1), found_at(0x40)) << product;
    }
}

// A file whose first image is a P3 holding `block`.
bytes p3_file(const config_block& block) { return extender_builder().p3(p3_with(block)).build().file; }

bytes p3_file(p3_image image) { return extender_builder().p3(std::move(image)).build().file; }

config_block with_layout_and_product(std::uint16_t layout, std::uint16_t product) {
    config_block block = block_in_layout(layout);
    block.product = product;
    return block;
}

bytes text_bytes(const std::string& text) { return bytes(text.begin(), text.end()); }

// The walk from position 0 when the first image loops back into itself.
bytes self_loops(const std::string& which) {
    if (which == "P2 distance 0") {
        p2_image p2;
        p2.next = raw_value(0);
        return extender_builder().p2(p2).p3(p3_with(c5())).build().file;
    }
    if (which == "SYM1 sizes 0") {
        sym1_block symbols;
        symbols.header_size = 0;
        symbols.symbols_size = 0;
        symbols.further_size = 0;
        return extender_builder().sym1(symbols).p3(p3_with(c5())).build().file;
    }
    if (which == "directory entry naming its directory") {
        dll_directory directory;
        directory.entries = {{"SELF", to_part("dir")}};
        return extender_builder().directory(directory, "dir").build().file;
    }
    if (which == "directory entry naming the P2 before it") {
        dll_directory directory;
        directory.entries = {{"BACK", to_part("ext")}};
        return extender_builder().p2({}, "ext").directory(directory).build().file;
    }
    // A DOS stub without a block whose new header is the stub itself.
    dos_stub s = stub_without_block();
    s.new_header = raw_value(0);
    return extender_builder().stub(s).build().file;
}

TEST(FindConfigBlock, EachFailureWithItsMessageFromItsVerbosityOn) {
    struct failure_case {
        const char* name;
        bytes file;
        int result;
        int level;  // the lowest verbosity that writes the message
        std::string message;
    };
    const std::string unreadable = "BRINDLE: Error reading image signature #1 from: BOUND.EXE\n";
    const std::string header_short = "BRINDLE: Error reading image header #1 from: BOUND.EXE\n";
    const std::string block_unreadable = "BRINDLE: Error reading config block #1 from: BOUND.EXE\n";
    p3_image two_segments = p3_with(c5());
    two_segments.segments = 2;
    p3_image packed = p3_with(c5());
    packed.packed = true;
    p3_image block_outside = p3_with(c5());
    block_outside.block_distance = 0x10000;
    ne_builder no_segment_table = program_with(c5());
    no_segment_table.patch_header([](ne::ne_header& h) { h.ne_segtab = 0xFFF0; });
    const bound_file cut_block = extender_builder().p3(p3_with(c5()), "p3").build();

    const std::vector<failure_case> cases = {
        {"empty file", {}, -1, 2, unreadable},
        {"three bytes", text_bytes("MZ\x01"), -1, 2, unreadable},
        {"DOS header short", extender_builder().stub(stub_with(c5())).cut_at(63).build().file, -1, 2,
         header_short},
        {"P2 header short", extender_builder().p2({}).cut_at(127).build().file, -1, 2, header_short},
        {"P3 header short", extender_builder().p3({}).cut_at(127).build().file, -1, 2, header_short},
        {"NE header short", extender_builder().ne(program_with(c5()), "app").cut_at(63).build().file, -1, 2,
         header_short},
        {"P3 of two segments", p3_file(two_segments), -2, 1,
         "BRINDLE: Executable image #1 in: BOUND.EXE is multi-segmented .EXP\nand cannot be configured.\n"},
        {"packed P3", p3_file(packed), -2, 1,
         "BRINDLE: Executable image #1 in: BOUND.EXE is packed .EXP\nand cannot be configured.\n"},
        {"NE segment table outside the file", extender_builder().ne(no_segment_table, "app").build().file, -1, 2,
         "BRINDLE: Error reading segment table #1 from: BOUND.EXE\n"},
        {"SYM1 header short", extender_builder().sym1({}).cut_at(13).build().file, -1, 2,
         "BRINDLE: Error reading SYM1 header #1 from: BOUND.EXE\n"},
        {"FSYM", extender_builder().fsym({bytes(40, 0)}).build().file, -1, 2,
         "BRINDLE: Error FSYM header encountered #1 from: BOUND.EXE\n"},
        {"DLLD header short", extender_builder().directory({}).cut_at(15).build().file, -1, 0,
         "BRINDLE: Error reading DLLD header #1 from: BOUND.EXE\n"},
        {"unknown signature", text_bytes("LE and the rest"), -2, 2,
         "BRINDLE: Unknown executable file signature: 454C in program #1 of: BOUND.EXE\n"},
        {"block outside the file", p3_file(block_outside), -1, 2, block_unreadable},
        {"block cut by the end of the file",
         extender_builder().p3(p3_with(c5())).cut_at(cut_block.block_position("p3") + 513).build().file, -1, 2,
         block_unreadable},
        {"C2 block", p3_file(block_in_layout(CFG_C2)), -2, 1,
         "BRINDLE: The configuration block in image #1 is obsolete and cannot\nbe configured by this program.\n"},
        {"block signature below C3", p3_file(block_in_layout(0x3342)), -2, 2,
         "BRINDLE: Invalid config block signature: 3342 in image #1 of: BOUND.EXE\n"},
        {"block signature above C5", p3_file(block_in_layout(0x3544)), -2, 2,
         "BRINDLE: Invalid config block signature: 3544 in image #1 of: BOUND.EXE\n"},
        {"product mark Q", p3_file(with_layout_and_product(CFG_C5, 0x4F51)), -2, 2,
         "BRINDLE: Unknown Tarnwick signature: 4F51 in image #1 of: BOUND.EXE\n"},
        {"product letter 0", p3_file(with_layout_and_product(CFG_C4, 0x3050)), -2, 2,
         "BRINDLE: Unknown Tarnwick signature: 3050 in image #1 of: BOUND.EXE\n"},
        {"product letter W", p3_file(with_layout_and_product(CFG_C3, 0x5750)), -2, 2,
         "BRINDLE: Unknown Tarnwick signature: 5750 in image #1 of: BOUND.EXE\n"},
        // Words between the layouts, and walks that come back to where they
        // were, end without a message.
        {"block signature between C3 and C4", p3_file(block_in_layout(0x3400)), -2, 3, ""},
        {"block signature between C4 and C5", p3_file(block_in_layout(0x3500)), -2, 3, ""},
        {"P2 distance 0", self_loops("P2 distance 0"), -2, 3, ""},
        {"SYM1 sizes 0", self_loops("SYM1 sizes 0"), -2, 3, ""},
        {"directory entry naming its directory", self_loops("directory entry naming its directory"), -2, 3, ""},
        {"directory entry naming the P2 before it", self_loops("directory entry naming the P2 before it"), -2,
         3, ""},
        {"stub whose new header is itself", self_loops("stub"), -2, 3, ""},
    };
    for (const failure_case& c : cases) {
        for (int verbosity = 0; verbosity <= 2; ++verbosity) {
            SCOPED_TRACE(std::string(c.name) + " at verbosity " + std::to_string(verbosity));
            EXPECT_EQ(find(c.file, verbosity, 1), failed(c.result, verbosity >= c.level ? c.message : ""));
        }
    }
}

TEST(FindConfigBlock, SumsPastFourGigabytesDoNotWrapAround) {
    // A P2 leads over a P3 to the far link, whose sum would come back to
    // the P3 if it were taken in 32 bits.
    auto chain = [](auto&& far_link) {
        p2_image first;
        first.next = to_part("far");
        extender_builder b;
        b.p2(first).p3(p3_with(c5()), "p3");
        far_link(b);
        return b.build();
    };
    const bound_file layout = chain([](extender_builder& b) { b.p2({}, "far"); });
    const std::uint32_t wrap_to_p3 =
        static_cast<std::uint32_t>(0x100000000 - (layout.position("far") - layout.position("p3")));

    p2_image far_p2;
    far_p2.next = raw_value(wrap_to_p3);
    sym1_block far_symbols;
    far_symbols.header_size = 0;
    far_symbols.symbols_size = wrap_to_p3;
    far_symbols.further_size = 0;
    const std::vector<std::pair<const char*, bound_file>> cases = {
        {"P2", chain([&](extender_builder& b) { b.p2(far_p2, "far"); })},
        {"SYM1", chain([&](extender_builder& b) { b.sym1(far_symbols, "far"); })},
    };
    for (const auto& [name, built] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(built.position("far"), layout.position("far"));
        // Past the end of the file: a short read, with no system error.
        EXPECT_EQ(find(built.file, 2, 1),
                  failed(-1, "BRINDLE: Error reading image signature #1 from: BOUND.EXE\n"));
    }
}

TEST(FindConfigBlock, NextPositionPastFourGigabytesIsNoPosition) {
    p3_image far_next = p3_with(c5());
    far_next.next = raw_value(0xFFFFFFF0);
    const bytes file = extender_builder().p2({}).p3(far_next).build().file;  // the P3 at 0x80

    reader r(file);
    EXPECT_EQ(r.find(2, 1), found_at(0x80 + 128));
    EXPECT_EQ(r.read_from(2, 0), found_at(0x80 + 128));
    EXPECT_EQ(r.next_position, ne::NO_POSITION);
    // No image follows: the seek to no position fails.
    EXPECT_EQ(reader(file).find(2, 2),
              failed(-1, std::string("BRINDLE: Error reading image signature #2 from: BOUND.EXE") +
                             std::strerror(EINVAL) + "\n"));
}

TEST(FindConfigBlock, DosStubWithoutABlockLeadsToItsNewHeader) {
    const bound_file built = extender_builder().stub(stub_without_block()).ne(program_with(c5()), "app").build();
    reader r(built.file);
    EXPECT_EQ(r.find(2, 1), found_at(built.block_position("app")));
    // Asked again from the file's start, the stub leads to the same block.
    EXPECT_EQ(r.read_from(0, 0), found_at(built.block_position("app")));
    EXPECT_EQ(r.next_position, ne::NO_POSITION);

    // What the stub says about where its new header is.
    struct new_header_case {
        const char* name;
        dos_stub stub;
        ne_builder program;
        std::string message;  // at verbosity 2
    };
    dos_stub lfarlc_41 = stub_without_block();
    lfarlc_41.e_lfarlc = 0x41;
    dos_stub outside = stub_without_block();
    outside.new_header = raw_value(0x10000);
    ne_builder no_block;
    no_block.program("PLAIN").add_segment(code_segment(CONFIG_BLOCK_BYTES, 0x90));
    const std::vector<new_header_case> cases = {
        {"e_lfarlc 0x41: no new header", lfarlc_41, program_with(c5()),
         "BRINDLE: Invalid config block signature: 0000 in image #1 of: BOUND.EXE\n"},
        {"new header outside the file", outside, program_with(c5()),
         "BRINDLE: Invalid config block signature: 0000 in image #1 of: BOUND.EXE\n"},
        {"program without a block", stub_without_block(), no_block,
         "BRINDLE: Invalid config block signature: 9090 in image #1 of: BOUND.EXE\n"},
    };
    for (const new_header_case& c : cases) {
        SCOPED_TRACE(c.name);
        const bytes file = extender_builder().stub(c.stub).ne(c.program, "app").build().file;
        EXPECT_EQ(find(file, 0, 1), failed(-2));
        EXPECT_EQ(find(file, 2, 1), failed(-2, c.message));
    }
}

// A tool told to trust e_lfanew has the reader take every DOS header as one
// whose e_lfarlc is 0x40: its new header is remembered whatever e_lfarlc
// holds, still only when something is there.
TEST(FindConfigBlock, TrustedLfanewIsRememberedWhateverELfarlcHolds) {
    struct trust_case {
        const char* name;
        std::uint16_t e_lfarlc;
        bool trust;
        bool new_header_tried;
    };
    const std::vector<trust_case> cases = {
        {"e_lfarlc 0", 0x00, false, false},
        {"e_lfarlc 0, trusted", 0x00, true, true},
        {"e_lfarlc 0x3F, trusted", 0x3F, true, true},
        {"e_lfarlc 0x41", 0x41, false, false},
        {"e_lfarlc 0x41, trusted", 0x41, true, true},
        {"e_lfarlc 0x40", 0x40, false, true},
        {"e_lfarlc 0x40, trusted", 0x40, true, true},
    };
    for (const trust_case& c : cases) {
        SCOPED_TRACE(c.name);
        dos_stub s = stub_without_block();
        s.e_lfarlc = c.e_lfarlc;
        const bound_file built = extender_builder().stub(s).ne(program_with(c5()), "app").build();
        reader r(built.file);
        r.state.trust_lfanew = c.trust;
        EXPECT_EQ(r.find(2, 1), c.new_header_tried
                                    ? found_at(built.block_position("app"))
                                    : failed(-2, "BRINDLE: Invalid config block signature: 0000 in image #1 of: "
                                                 "BOUND.EXE\n"));
    }

    // Trusted, a new header outside the file is still not remembered.
    dos_stub outside = stub_without_block();
    outside.e_lfarlc = 0;
    outside.new_header = raw_value(0x10000);
    reader r(extender_builder().stub(outside).ne(program_with(c5()), "app").build().file);
    r.state.trust_lfanew = true;
    EXPECT_EQ(r.find(2, 1), failed(-2, "BRINDLE: Invalid config block signature: 0000 in image #1 of: BOUND.EXE\n"));
}

TEST(FindConfigBlock, WantedImageZeroIsTheOneConfigurableImage) {
    const bytes one = extender_builder().stub(stub_with(c5())).build().file;
    const bound_file two = extender_builder().stub(stub_with(c5())).p3(p3_with(c5()), "p3").build();

    // The search for a second image is silent, also at verbosity 2.
    EXPECT_EQ(find(one, 2, 0), found_at(0x40));
    EXPECT_EQ(find(two.file, 2, 0), failed(-3));

    reader r(two.file);
    EXPECT_EQ(r.find(2, 2), found_at(two.block_position("p3")));
    EXPECT_EQ(r.state.image_number, 2);
    EXPECT_EQ(find(two.file, 2, 3),
              failed(-1, "BRINDLE: Error reading image signature #3 from: BOUND.EXE\n"));
}

// A program bound with the stub: the stub's block, the extender image, the
// directory of two DLLs, the DLLs' NE images and the program's NE image.
extender_builder bound_program(std::vector<dll_entry> entries) {
    dos_stub s = stub_with(c5());
    s.new_header = to_part("app");
    dll_directory directory;
    directory.entries = std::move(entries);
    extender_builder b;
    b.stub(s).p2({}, "ext").directory(directory, "dir");
    b.ne(dll_with("DLLA", block_in_layout(CFG_C3).far_address(0x3A, 0x0010, 0x0004)), "dlla");
    b.ne(dll_with("DLLB", c5()), "dllb");
    b.ne(program_with(c5()), "app");
    return b;
}

TEST(FindConfigBlock, BoundDllsAreWalkedInDirectoryOrderThenTheProgram) {
    const bound_file built = bound_program({{"DLLA", to_part("dlla")}, {"DLLB", to_part("dllb")}}).build();
    const std::vector<std::string> images = {"stub", "dlla", "dllb", "app"};
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i]);
        reader r(built.file);
        EXPECT_EQ(r.find(2, static_cast<int>(i + 1)), found_at(built.block_position(images[i])));
        EXPECT_EQ(r.state.image_number, static_cast<int>(i + 1));
        if (images[i] == "dlla") {
            EXPECT_EQ(r.block.switches_offset(), 0x4u);  // a C3 block of an NE image
        }
    }
    EXPECT_EQ(find(built.file, 2, 5),
              failed(-1, std::string("BRINDLE: Error reading image signature #5 from: BOUND.EXE") +
                             std::strerror(EINVAL) + "\n"));
    EXPECT_EQ(find(built.file, 0, 5), failed(-1));
}

TEST(FindConfigBlock, TwoDirectoryEntriesNamingOneImageAreNoLoop) {
    const bound_file built = bound_program({{"DLLA", to_part("dlla")}, {"DLLA", to_part("dlla")}}).build();
    const std::vector<std::string> images = {"stub", "dlla", "dlla", "app"};
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(find(built.file, 2, static_cast<int>(i + 1)), found_at(built.block_position(images[i])));
    }
}

// A chain that leads back to an image it has delivered: image n is the one
// the chain gives after n - 1 further walks, the same image again or not, so
// each search ends. The search for the one image would go round for ever
// when the walk after the first image delivers that image again: it ends
// "cannot be used"; a chain that goes round two images has a second one.
TEST(FindConfigBlock, ImagesThatFollowThemselves) {
    struct repeat_case {
        const char* name;
        bound_file built;
        std::vector<std::string> images;  // images 1, 2 and 3
        int one_image_result;             // of the search for image 0
    };
    p3_image self = p3_with(c5());
    self.next = raw_value(0);
    dos_stub no_size = stub_with(c5());  // a DOS image of 0 bytes: the stub follows itself
    no_size.e_cp = 0;
    no_size.e_cblp = 0;
    dll_directory back;  // the second entry names the directory itself
    back.entries = {{"DLLA", to_part("dlla")}, {"BACK", to_part("dir")}};
    dll_directory back_after_two;
    back_after_two.entries = {{"DLLA", to_part("dlla")}, {"DLLB", to_part("dllb")}, {"BACK", to_part("dir")}};
    const std::vector<repeat_case> cases = {
        {"P3 followed by itself", extender_builder().p3(self, "p3").build(), {"p3", "p3", "p3"}, -2},
        {"DOS image of 0 bytes", extender_builder().stub(no_size, "stub").build(), {"stub", "stub", "stub"}, -2},
        {"directory entered again",
         extender_builder().p2({}).directory(back, "dir").ne(dll_with("DLLA", c5()), "dlla").build(),
         {"dlla", "dlla", "dlla"}, -2},
        {"directory of two DLLs entered again",
         extender_builder()
             .p2({})
             .directory(back_after_two, "dir")
             .ne(dll_with("DLLA", c5()), "dlla")
             .ne(dll_with("DLLB", c5()), "dllb")
             .build(),
         {"dlla", "dllb", "dlla"}, -3},
    };
    for (const repeat_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int wanted = 1; wanted <= 3; ++wanted) {
            SCOPED_TRACE(wanted);
            reader r(c.built.file);
            EXPECT_EQ(r.find(2, wanted), found_at(c.built.block_position(c.images[wanted - 1])));
            EXPECT_EQ(r.state.image_number, wanted);
        }
        EXPECT_EQ(find(c.built.file, 2, 0), failed(c.one_image_result));
    }
}

TEST(FindConfigBlock, UnreadableDirectoryEntryEndsTheRun) {
    // The directory is the last part: its third entry lies past the end.
    dll_directory directory;
    directory.entries = {{"DLLA", to_part("dlla")}};
    directory.entry_count = 3;
    p2_image ext;
    ext.next = to_part("dir");
    const bound_file built =
        extender_builder().stub(stub_with(c5())).p2(ext).ne(dll_with("DLLA", c5()), "dlla").directory(directory, "dir")
            .build();
    for (int verbosity = 0; verbosity <= 2; ++verbosity) {
        SCOPED_TRACE(verbosity);
        EXPECT_EQ(find(built.file, verbosity, 2), run_ended("BRINDLE: Error corrupted DLL dir #2 from: BOUND.EXE\n"));
        // The silent look for a second image meets the entry too, still as
        // image 1.
        EXPECT_EQ(find(built.file, verbosity, 0), run_ended("BRINDLE: Error corrupted DLL dir #1 from: BOUND.EXE\n"));
        EXPECT_EQ(find(built.file, verbosity, 1), found_at(0x40));
    }
}

// Reads fail with an I/O error from `failing_from` on.
using tool_test::failing_file;

TEST(FindConfigBlock, SystemErrorTextEndsTheMessageOnlyAfterAFailedRead) {
    ne::config_reader_state state;
    cfg_block block;
    std::uint32_t position = 0;
    ne::config_messages messages;

    failing_file failing(extender_builder().stub(stub_with(c5())).build().file, 0x40);
    EXPECT_EQ(ne::find_config_block(state, TOOL, 2, &failing, FILE_NAME, 1, &position, &block, messages), -1);
    EXPECT_EQ(messages, ne::config_messages{std::string("BRINDLE: Error reading config block #1 from: BOUND.EXE") +
                                            std::strerror(EIO) + "\n"});

    // An error number left from before does not end a short read's message.
    ne::config_reader_state fresh;
    failing_file empty({}, 0x1000);
    messages.clear();
    errno = ENOENT;
    EXPECT_EQ(ne::find_config_block(fresh, TOOL, 2, &empty, FILE_NAME, 1, &position, &block, messages), -1);
    EXPECT_EQ(messages, ne::config_messages{"BRINDLE: Error reading image signature #1 from: BOUND.EXE\n"});
}

TEST(SystemErrorEnding, TextOfTheErrorNumberOrALineEndAlone) {
    EXPECT_EQ(ne::system_error_ending(0), "\n");
    EXPECT_EQ(ne::system_error_ending(ENOENT), std::string(std::strerror(ENOENT)) + "\n");
}

TEST(FindConfigBlock, InvalidArguments) {
    const bytes file = extender_builder().stub(stub_with(c5())).build().file;
    io::memory_files files;
    files.add(FILE_NAME, file);
    const auto opened = files.open_read(FILE_NAME);

    struct argument_case {
        const char* name;
        const char* tool;
        int verbosity;
        io::input_file* file;
        const char* file_name;
        int wanted;
        bool position_given;
        bool block_given;
        int result;
    };
    const std::vector<argument_case> cases = {
        {"no file", TOOL, 0, nullptr, FILE_NAME, 1, true, true, -4},
        {"no block position", TOOL, 0, opened.get(), FILE_NAME, 1, false, true, -4},
        {"no block", TOOL, 0, opened.get(), FILE_NAME, 1, true, false, -4},
        {"negative image", TOOL, 0, opened.get(), FILE_NAME, -1, true, true, -4},
        {"no tool name at verbosity 1", nullptr, 1, opened.get(), FILE_NAME, 1, true, true, -4},
        {"no file name at verbosity 2", TOOL, 2, opened.get(), nullptr, 1, true, true, -4},
        {"no names at verbosity 0", nullptr, 0, opened.get(), nullptr, 1, true, true, 0},
    };
    for (const argument_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne::config_reader_state state;
        cfg_block block;
        std::uint32_t position = 0;
        ne::config_messages messages;
        EXPECT_EQ(ne::find_config_block(state, c.tool, c.verbosity, c.file, c.file_name, c.wanted,
                                        c.position_given ? &position : nullptr, c.block_given ? &block : nullptr,
                                        messages),
                  c.result);
        EXPECT_EQ(messages, ne::config_messages{});
    }

    // The walk needs a search to have set the reader up.
    ne::config_reader_state unset;
    cfg_block block;
    std::uint32_t position = 0;
    std::uint32_t next = 0;
    ne::config_messages messages;
    EXPECT_EQ(ne::read_config_block(unset, 2, 0, &block, &position, &next, messages), -4);
    EXPECT_EQ(messages, ne::config_messages{});
}

TEST(FindConfigBlock, DirectoryFailureIsWrittenWithoutNamesAtVerbosityZero) {
    const bytes file = extender_builder().directory({}).cut_at(15).build().file;
    io::memory_files files;
    files.add(FILE_NAME, file);
    const auto opened = files.open_read(FILE_NAME);
    ne::config_reader_state state;
    cfg_block block;
    std::uint32_t position = 0;
    ne::config_messages messages;
    EXPECT_EQ(ne::find_config_block(state, nullptr, 0, opened.get(), nullptr, 1, &position, &block, messages), -1);
    EXPECT_EQ(messages, ne::config_messages{": Error reading DLLD header #1 from: \n"});
}

// The look for a second image is silent, but a directory header it cannot
// read is told at every verbosity; the one image is still found.
TEST(FindConfigBlock, DirectoryFailureBehindTheOneImageIsToldWithTheBlock) {
    auto chain = [] { return extender_builder().stub(stub_with(c5())).directory({}, "dir"); };
    const bytes file = chain().cut_at(chain().build().position("dir") + 15).build().file;
    for (int verbosity = 0; verbosity <= 2; ++verbosity) {
        SCOPED_TRACE(verbosity);
        EXPECT_EQ(find(file, verbosity, 0),
                  (outcome{ne::CFG_OK, 0x40, "BRINDLE: Error reading DLLD header #1 from: BOUND.EXE\n", {}}));
    }
}

}  // namespace

namespace neformat_test_visible {

// A file name from the command line with a line end in it cannot add a
// forged line to the reader's messages.
TEST(FindConfigBlock, NamesInMessagesAreWrittenVisibly) {
    io::memory_files files;
    files.add("f", {});
    auto file = files.open_read("f");
    ne::config_reader_state state;
    ne::cfg_block block;
    std::uint32_t position = 0;
    ne::config_messages messages;
    EXPECT_EQ(ne::find_config_block(state, "BRIN\x1b[2J", 2, file.get(), "BOUND\nFORGED", 1, &position, &block,
                                    messages),
              ne::CFG_READ_FAILED);
    EXPECT_EQ(messages, ne::config_messages{"BRIN^[[2J: Error reading image signature #1 from: BOUND^JFORGED\n"});
}

}  // namespace neformat_test_visible
