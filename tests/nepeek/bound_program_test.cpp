// Reports of programs bound with the extender's stub: the "Bound in" lines
// from the configuration block, the list of bound DLLs from the directory
// behind the extender image, every link of the walk to that directory, and
// ordinary programs whose bytes only look like part of a bound file. Each
// case compares the whole run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builder/extender_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

const std::string NAME = "test.exe";

// Where the bind stub's block keeps its texts, counted from the block.
constexpr std::uint32_t VERSION_AT = 0x100;
constexpr std::uint32_t SWITCHES_AT = 0x180;

config_block stub_block(const std::string& version, const std::string& switches) {
    return block_in_layout(CFG_C5).version(VERSION_AT, version).switches(SWITCHES_AT, switches);
}

// A DOS stub whose load module starts with `block` and whose e_lfanew names
// the program's NE image.
dos_stub bind_stub(config_block block) {
    dos_stub s;
    s.block = std::move(block);
    s.new_header = to_part("app");
    return s;
}

dll_directory directory_of(const std::vector<std::string>& names) {
    dll_directory directory;
    for (const std::string& name : names) directory.entries.push_back({name, {}});
    return directory;
}

// The program's one segment ends the file; its bytes are not part of the
// report, so tests place texts there.
constexpr std::uint32_t PROGRAM_SEGMENT_BYTES = 0x300;

ne_builder application() {
    ne_builder b;
    b.program("BOUNDAPP").add_segment(code_segment(PROGRAM_SEGMENT_BYTES));
    return b;
}

void set_dos_image_size(dos_stub& s, std::uint32_t size) {
    s.e_cp = static_cast<std::uint16_t>((size + 511) / 512);
    s.e_cblp = static_cast<std::uint16_t>(size % 512);
}

// The usual bound file: the stub, the extender image, the directory right
// behind it, and the program.
extender_builder bound_program(config_block block, dll_directory directory) {
    extender_builder b;
    b.stub(bind_stub(std::move(block))).p2({}, "ext").directory(std::move(directory), "dir");
    b.ne(application(), "app");
    return b;
}

extender_builder bound_program(dll_directory directory) {
    return bound_program(stub_block("2.1", "-X -Y"), std::move(directory));
}

std::string bound_lines(const std::string& version, const std::string& switches) {
    return "Bound in Ravelin (RAVBIND), Version " + version + "\nConfiguration switches: " + switches + "\n\n";
}

const std::string DEFAULT_BOUND_LINES = bound_lines("2.1", "-X -Y");

std::string bound_dlls(const std::string& lines) { return "Bound DLLs\n\n" + lines + "\n\n"; }

// A whole report of a program that calls, exports and imports nothing:
// the bound-program part between the title and the header information.
run_result program_report(const std::string& bound_part) {
    return {BANNER + program_title(NAME) + bound_part + DEFAULT_HEADER, "", 0};
}

run_result peek_file(const bound_file& built, std::vector<std::string> options = {}) {
    return peek(built.file, std::move(options), NAME);
}

TEST(BoundProgram, VersionAndSwitchesFromTheStubsBlock) {
    struct text_case {
        const char* what;
        config_block block;
        std::string lines;
    };
    const std::string longest(511, 's');
    const std::string long_version(200, 'v');
    config_block based = stub_block("3.0", "-BASED");
    based.base = 0x1000;  // stored offsets 0x1100 and 0x1180
    const std::vector<text_case> cases = {
        {"version and switches", stub_block("2.1", "-X -Y"), bound_lines("2.1", "-X -Y")},
        {"empty version text", stub_block("", "-X"), bound_lines("None", "-X")},
        {"switch length 0", stub_block("2.1", ""), bound_lines("2.1", "None")},
        {"both empty", stub_block("", ""), bound_lines("None", "None")},
        {"switches of 511 bytes", stub_block("2.1", longest), bound_lines("2.1", longest)},
        {"switches of 512 bytes lose the last", stub_block("2.1", longest + "t"), bound_lines("2.1", longest)},
        {"switches of 600 bytes, behind the block",
         block_in_layout(CFG_C5).version(VERSION_AT, "2.1").switches(0x300, longest + std::string(89, 't')),
         bound_lines("2.1", longest)},
        {"switches end at a NUL", stub_block("2.1", std::string("-A\0-B", 5)), bound_lines("2.1", "-A")},
        {"switches beginning with a NUL", stub_block("2.1", std::string("\0-B", 3)), bound_lines("2.1", "None")},
        {"version of 200 bytes shows its first 128",
         block_in_layout(CFG_C5).version(VERSION_AT, long_version).switches(0x300, "-X"),
         bound_lines(long_version.substr(0, 128), "-X")},
        {"bytes from 0x80 up as they are", stub_block("2.1\xE9", "-\xFF"), bound_lines("2.1\xE9", "-\xFF")},
        {"C5 block with a base", based, bound_lines("3.0", "-BASED")},
        // The builder addresses the texts of older layouts by far pointers.
        {"C4 block", block_in_layout(CFG_C4).version(VERSION_AT, "1.4").switches(SWITCHES_AT, "-C4"),
         bound_lines("1.4", "-C4")},
        {"C3 block", block_in_layout(CFG_C3).version(VERSION_AT, "1.3").switches(SWITCHES_AT, "-C3"),
         bound_lines("1.3", "-C3")},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek_file(bound_program(c.block, directory_of({})).build()), program_report(c.lines));
    }
}

// The bound-program line names the bind stub only; a block of another
// product of the family is found but not shown, and the DLL list does not
// depend on it.
TEST(BoundProgram, BlockOfAnotherProductShowsNoBoundLine) {
    for (std::uint16_t product : {0x3150, 0x4E50, 0x5650}) {  // "P1", "PN", "PV"
        SCOPED_TRACE(product);
        config_block block = stub_block("2.1", "-X");
        block.product = product;
        EXPECT_EQ(peek_file(bound_program(block, directory_of({"DOSCALLS"})).build()),
                  program_report(bound_dlls("   DOSCALLS  \n")));
    }
}

TEST(BoundProgram, BoundDllNamesPaddedAndUpperCasedInDirectoryOrder) {
    struct names_case {
        const char* what;
        std::vector<std::string> names;
        std::string lines;
    };
    const std::vector<names_case> cases = {
        {"eight letters fill the column", {"DOSCALLS"}, "   DOSCALLS  \n"},
        {"lower case and short names",
         {"vio", "kbdCalls", "mou$1_z", "A"},
         "   VIO       \n   KBDCALLS  \n   MOU$1_Z   \n   A         \n"},
        {"not sorted", {"ZETA", "ALPHA", "MID"}, "   ZETA      \n   ALPHA     \n   MID       \n"},
        {"a name ends at its first NUL", {std::string("AB\0CD", 5)}, "   AB        \n"},
        {"an empty name", {""}, std::string(13, ' ') + "\n"},
        {"only ASCII letters change case", {"\xE9t\xE9"}, "   \xE9T\xE9       \n"},
    };
    for (const names_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek_file(bound_program(directory_of(c.names)).build()),
                  program_report(DEFAULT_BOUND_LINES + bound_dlls(c.lines)));
    }
}

TEST(BoundProgram, EmptyDirectoryHasNoHeading) {
    EXPECT_EQ(peek_file(bound_program(directory_of({})).build()), program_report(DEFAULT_BOUND_LINES));
}

// 4095 entries fill 65520 bytes; 4096 would fill 65536, more than a block
// holds, and count as no directory.
TEST(BoundProgram, DirectoryOfAtMost65535Bytes) {
    std::vector<std::string> names;
    std::string lines;
    for (int i = 0; i < 4095; ++i) {
        const std::string name = "dll" + std::to_string(i);
        names.push_back(name);
        std::string shown = "DLL" + std::to_string(i);
        shown.resize(8, ' ');
        lines += "   " + shown + "  \n";
    }
    EXPECT_EQ(peek_file(bound_program(directory_of(names)).build()),
              program_report(DEFAULT_BOUND_LINES + bound_dlls(lines)));

    names.push_back("dll4095");
    EXPECT_EQ(peek_file(bound_program(directory_of(names)).build()), program_report(DEFAULT_BOUND_LINES));
}

// A library has no directory of its own, whatever follows its stub; the
// block of its stub is shown all the same.
TEST(BoundProgram, LibraryHasNoBoundDllList) {
    ne_builder library;
    library.dll("BOUNDDLL").add_segment(code_segment(0x20));
    extender_builder b;
    b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2({}, "ext").directory(directory_of({"DOSCALLS"}), "dir");
    b.ne(library, "app");
    EXPECT_EQ(peek(b.build().file, {}, "test.dll"),
              (run_result{BANNER + dll_title("test.dll") + DEFAULT_BOUND_LINES + DEFAULT_HEADER, "", 0}));
}

// The walk to the directory: from the DOS image size over an optional SYM1
// block to the P2 image, then by the P2 image's position rule.
TEST(BoundProgram, DirectoryFoundBehindSymbolsAndAppendedRegions) {
    const dll_directory two = directory_of({"DOSCALLS", "VIO"});
    const std::string two_lines = bound_dlls("   DOSCALLS  \n   VIO       \n");

    sym1_block symbols;
    symbols.symbols = bytes(0x30, 0x11);
    symbols.further_size = 6;
    p2_image appended;  // the directory follows the appended region, not 0x06
    appended.appended = to_part("region");
    appended.next = raw_value(0x10);
    p2_image length_zero;  // a region of length 0: 0x06 leads on
    length_zero.appended = raw_value(0x7FFF0000);
    length_zero.appended_length = 0;
    p2_image over_gap;
    over_gap.next = to_part("dir");

    struct walk_case {
        const char* what;
        extender_builder file;
    };
    std::vector<walk_case> cases;
    {
        extender_builder b;
        b.stub(bind_stub(stub_block("2.1", "-X -Y"))).sym1(symbols).raw(bytes(6, 0xCC)).p2({}).directory(two);
        cases.push_back({"SYM1 block before the extender", b.ne(application(), "app")});
    }
    {
        extender_builder b;
        b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(appended).raw(bytes(0x44, 0xEE), "region").directory(two);
        cases.push_back({"appended region", b.ne(application(), "app")});
    }
    {
        extender_builder b;
        b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(length_zero).directory(two);
        cases.push_back({"appended region of length 0", b.ne(application(), "app")});
    }
    {
        extender_builder b;
        b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(over_gap).raw(bytes(0x30, 0)).directory(two, "dir");
        cases.push_back({"distance at 0x06 over a gap", b.ne(application(), "app")});
    }
    {
        // The walk starts at the DOS header, not at the NE image it names.
        extender_builder b;
        b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(over_gap);
        b.ne(application(), "app").directory(two, "dir");
        cases.push_back({"directory behind the program", b});
    }
    for (walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek_file(c.file.build()), program_report(DEFAULT_BOUND_LINES + two_lines));
    }
}

// Every broken link of the walk means no directory, silently; the rest of
// the report is unchanged.
TEST(BoundProgram, BrokenWalkToTheDirectoryListsNoDlls) {
    const dll_directory one = directory_of({"DOSCALLS"});
    struct broken_case {
        const char* what;
        std::function<bound_file()> file;
    };
    const std::vector<broken_case> cases = {
        {"no extender image behind the DOS image",
         [&] {
             extender_builder b;
             b.stub(bind_stub(stub_block("2.1", "-X -Y"))).directory(one).ne(application(), "app");
             return b.build();
         }},
        {"DOS image size past the end of the file",
         [&] {
             dos_stub s = bind_stub(stub_block("2.1", "-X -Y"));
             s.e_cp = 0xFFFF;
             extender_builder b;
             b.stub(s).p2({}).directory(one).ne(application(), "app");
             return b.build();
         }},
        {"SYM1 header cut by the end of the file",
         [&] {
             extender_builder b;
             b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2({}).directory(one).ne(application(), "app");
             dos_stub s = bind_stub(stub_block("2.1", "-X -Y"));
             set_dos_image_size(s, static_cast<std::uint32_t>(b.build().file.size()) - 13);
             extender_builder cut;
             cut.stub(s).p2({}).directory(one).ne(application(), "app");
             return cut.build();
         }},
        {"P2 header cut by the end of the file",
         [&] {
             // The symbol sizes lead to a "P2" 64 bytes before the end.
             const auto file_with = [&](std::uint32_t symbols_size) {
                 sym1_block symbols;
                 symbols.header_size = 0;
                 symbols.symbols_size = symbols_size;
                 extender_builder b;
                 b.stub(bind_stub(stub_block("2.1", "-X -Y"))).sym1(symbols, "sym").ne(application(), "app");
                 return b;
             };
             const bound_file layout = file_with(0).build();
             const std::uint32_t cut_p2 = static_cast<std::uint32_t>(layout.file.size()) - 64;
             return file_with(cut_p2 - layout.position("sym")).patch_bytes(cut_p2, {'P', '2'}).build();
         }},
        {"DLLD misspelled",
         [&] {
             const bound_file built = bound_program(one).build();
             return bound_program(one).patch_bytes(built.position("dir"), {'D', 'L', 'L', 'E'}).build();
         }},
        {"directory header word 0x04 not 16",
         [&] {
             dll_directory wide = one;
             wide.header_size = 32;
             return bound_program(wide).build();
         }},
        {"directory past the end of the file",
         [&] {
             p2_image far;
             far.next = raw_value(0x7FFFFFFF);
             extender_builder b;
             b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(far).directory(one).ne(application(), "app");
             return b.build();
         }},
        {"directory header cut by the end of the file",
         [&] {
             p2_image over;
             over.next = to_part("dir");
             extender_builder b;
             b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(over).ne(application(), "app").directory(one, "dir");
             const bound_file built = b.build();
             return b.cut_at(built.position("dir") + 15).build();
         }},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek_file(c.file()), program_report(DEFAULT_BOUND_LINES));
    }
}

// Positions are summed in 64 bits: a sum beyond 0xFFFFFFFF is past the end
// of the file, even where its low 32 bits would lead to a directory. The
// DOS image holds a decoy extender image and the directory it leads to, in
// front of the link whose sum wraps around.
TEST(BoundProgram, DirectoryPositionsDoNotWrapAround) {
    const dll_directory one = directory_of({"DOSCALLS"});
    struct wrap_case {
        const char* what;
        std::function<void(extender_builder&, std::uint32_t)> add_link;  // given the stored distance
        std::uint32_t added;  // what the link adds besides that distance
        std::string target;   // where the distance would lead in 32 bits
    };
    const std::vector<wrap_case> cases = {
        {"P2 distance at 0x06",
         [](extender_builder& b, std::uint32_t distance) {
             p2_image p2;
             p2.next = raw_value(distance);
             b.p2(p2, "link");
         },
         0, "dir"},
        {"P2 appended region",
         [](extender_builder& b, std::uint32_t distance) {
             p2_image p2;
             p2.appended = raw_value(distance);
             p2.appended_length = 0x10;
             b.p2(p2, "link");
         },
         0x10, "dir"},
        {"SYM1 sizes",
         [](extender_builder& b, std::uint32_t distance) {
             sym1_block symbols;
             symbols.header_size = 0x20;
             symbols.symbols_size = distance;
             symbols.further_size = 0;
             b.sym1(symbols, "link");
         },
         0x20, "decoy"},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file_with = [&](std::uint32_t distance, std::optional<std::uint32_t> dos_image_size) {
            dos_stub s = bind_stub(stub_block("2.1", "-X -Y"));
            if (dos_image_size) set_dos_image_size(s, *dos_image_size);
            p2_image decoy;
            decoy.next = to_part("dir");
            extender_builder b;
            b.stub(s).p2(decoy, "decoy").directory(one, "dir");
            c.add_link(b, distance);
            b.ne(application(), "app");
            return b.build();
        };
        const bound_file layout = file_with(0, std::nullopt);
        const std::uint32_t link = layout.position("link");
        const std::uint32_t target = layout.position(c.target);
        const auto distance = static_cast<std::uint32_t>((std::uint64_t{1} << 32) - (link - target) - c.added);
        ASSERT_EQ(static_cast<std::uint32_t>(link + distance + c.added), target);

        EXPECT_EQ(peek_file(file_with(distance, link)), program_report(DEFAULT_BOUND_LINES));
        // The decoy leads to the directory when the walk starts there.
        EXPECT_EQ(peek_file(file_with(distance, layout.position("decoy"))),
                  program_report(DEFAULT_BOUND_LINES + bound_dlls("   DOSCALLS  \n")));
    }
}

// The entries are read with exe_read: a directory cut by the end of the
// file ends the run before the report's title.
TEST(BoundProgram, DirectoryEntriesCutByTheEndOfTheFile) {
    dll_directory three = directory_of({"DOSCALLS"});
    three.entry_count = 3;
    p2_image over;
    over.next = to_part("dir");
    extender_builder b;
    b.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(over).ne(application(), "app").directory(three, "dir");
    EXPECT_EQ(peek_file(b.build()), unexpected_eof(NAME));

    // The count and the entries that are there agree: the list is whole.
    three.entry_count = 1;
    extender_builder whole;
    whole.stub(bind_stub(stub_block("2.1", "-X -Y"))).p2(over).ne(application(), "app").directory(three, "dir");
    EXPECT_EQ(peek_file(whole.build()), program_report(DEFAULT_BOUND_LINES + bound_dlls("   DOSCALLS  \n")));
}

// The texts are read with exe_read: a file that ends inside one, or an
// offset summed past 4 GiB, ends the run right after the text's label. The
// texts of these cases lie at the end of the file, in the program's segment.
TEST(BoundProgram, TextsCutByTheEndOfTheFile) {
    const bound_file layout = bound_program(directory_of({})).build();
    const std::uint32_t block_at = layout.block_position("stub");
    const auto end = static_cast<std::uint32_t>(layout.file.size());
    const auto from_block = [&](std::uint32_t position) { return position - block_at; };
    // An offset whose sum with the block's position is 0x30 in 32 bits.
    const std::uint32_t wrapping = static_cast<std::uint32_t>((std::uint64_t{1} << 32) + 0x30 - block_at);
    const auto switches = [](std::uint16_t length, const std::string& text) {
        bytes stored;
        put_u16(stored, length);
        put_text(stored, text);
        return stored;
    };
    const auto version_text = [](const std::string& text) {
        bytes stored;
        put_text(stored, text);
        put_u8(stored, 0);
        return stored;
    };

    const std::string version_label = BANNER + program_title(NAME) + "Bound in Ravelin (RAVBIND), Version ";
    const run_result version_cut{version_label + "Fatal error: Unexpected EOF \"" + NAME + "\".\n", "", 1};
    const run_result switches_cut{version_label + "2.1\nConfiguration switches: Fatal error: Unexpected EOF \"" +
                                      NAME + "\".\n",
                                  "", 1};
    const std::string q511(511, 'q');

    struct cut_case {
        const char* what;
        config_block block;
        std::uint32_t patch_at;
        bytes patch;
        run_result expected;
    };
    const std::vector<cut_case> cases = {
        // All 128 bytes are read, also when the text's NUL comes earlier.
        {"version text 0x70 bytes before the end", stub_block("", "-X").dword(0x4A, from_block(end - 0x70)),
         end - 0x70, version_text("2.1"), version_cut},
        {"version text 128 bytes before the end", stub_block("", "-X").dword(0x4A, from_block(end - 128)),
         end - 128, version_text("2.1"), program_report(bound_lines("2.1", "-X"))},
        {"version offset past 4 GiB", stub_block("2.1", "-X").dword(0x4A, wrapping), 0, {}, version_cut},
        {"switch length word at the last byte", stub_block("2.1", "").dword(0x3E, from_block(end - 1)), end - 1,
         {0x08}, switches_cut},
        {"switch text one byte longer than the file", stub_block("2.1", "").dword(0x3E, from_block(end - 10)),
         end - 10, switches(9, "-TO-END!"), switches_cut},
        {"switch text to the last byte", stub_block("2.1", "").dword(0x3E, from_block(end - 10)), end - 10,
         switches(8, "-TO-END!"), program_report(bound_lines("2.1", "-TO-END!"))},
        // Only the 511 bytes shown are read.
        {"switch text over 511 bytes with 511 in the file",
         stub_block("2.1", "").dword(0x3E, from_block(end - 513)), end - 513, switches(600, q511),
         program_report(bound_lines("2.1", q511))},
        {"switch offset past 4 GiB", stub_block("2.1", "-X").dword(0x3E, wrapping), 0, {}, switches_cut},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.what);
        extender_builder b = bound_program(c.block, directory_of({}));
        if (!c.patch.empty()) b.patch_bytes(c.patch_at, c.patch);
        const bound_file built = b.build();
        ASSERT_EQ(built.file.size(), end);
        EXPECT_EQ(peek_file(built), c.expected);
    }
}

// Ordinary programs: the reader looks for a block at the start of the DOS
// program's load module and, with e_lfarlc 0x40, at the first segment of the
// NE image; what it finds there names no bind stub.
TEST(BoundProgram, OrdinaryProgramsWithBytesThatLookLikeABlock) {
    auto block_bytes = [](std::uint16_t layout, std::uint16_t product) {
        bytes raw(CONFIG_BLOCK_BYTES, 0x90);
        set_u16(raw, 0x32, layout);
        set_u16(raw, 0x38, product);
        return raw;
    };
    auto with_stub = [](bytes stub) {
        ne_builder b;
        b.program("PLAIN").add_segment(code_segment(0x20, 0x90));
        b.dos([&](dos_header& d) { d.stub = stub; });
        return b;
    };
    auto with_first_segment = [](bytes data) {
        ne_builder b;
        b.program("PLAIN").add_segment(code_segment_of(std::move(data)));
        return b;
    };
    bytes cut_block = block_bytes(CFG_C5, 0x4F50);
    cut_block.resize(0x40);
    struct plain_case {
        const char* what;
        ne_builder file;
    };
    const std::vector<plain_case> cases = {
        {"DOS stub with a C5 block of product PA", with_stub(block_bytes(CFG_C5, 0x4150))},
        {"DOS stub with a C3 block of product P1", with_stub(block_bytes(CFG_C3, 0x3150))},
        {"DOS stub with a C5 block of product QO", with_stub(block_bytes(CFG_C5, 0x4F51))},
        {"DOS stub with a C2 block of product PO", with_stub(block_bytes(CFG_C2, 0x4F50))},
        {"first segment with a C5 block of product PB", with_first_segment(block_bytes(CFG_C5, 0x4250))},
        {"first segment with a C4 block of product PW", with_first_segment(block_bytes(CFG_C4, 0x5750))},
        {"first segment with a block cut by the end of the file", with_first_segment(cut_block)},
        {"plain program", with_first_segment(bytes(CONFIG_BLOCK_BYTES, 0x90))},
    };
    for (const plain_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(peek(c.file.build(), {}, NAME), program_report(""));
    }

    // The same place with the bind stub's product shows its texts: a block
    // at the start of the first segment is the program's block.
    config_block block = block_in_layout(CFG_C5).version(0x100, "9.9").switches(0x120, "-SEG");
    ne_builder marked;
    marked.program("PLAIN").add_segment(config_segment(block));
    EXPECT_EQ(peek(marked.build(), {}, NAME), program_report(bound_lines("9.9", "-SEG")));
}

// With -lfanew the reader, too, takes e_lfanew as the program's new header,
// whatever e_lfarlc holds.
TEST(BoundProgram, LfanewSwitchLeadsTheReaderToTheProgramsBlock) {
    // A stub without a block whose DOS image ends where the program starts,
    // so that the program is found with the switch and without it.
    dos_stub s;
    s.load_module = bytes(512 - 64, 0);
    s.e_lfarlc = 0x1C;
    s.new_header = to_part("app");
    ne_builder program;
    program.program("BOUNDAPP").add_segment(config_segment(stub_block("4.2", "-LFA")));
    const bound_file built = extender_builder().stub(s).ne(program, "app").build();
    ASSERT_EQ(built.position("app"), 512u);

    EXPECT_EQ(peek_file(built), program_report(""));
    EXPECT_EQ(peek_file(built, {"-lfanew"}), program_report(bound_lines("4.2", "-LFA")));

    // e_lfarlc 0x40 marks e_lfanew for the reader in any case.
    s.e_lfarlc = 0x40;
    const bound_file marked = extender_builder().stub(s).ne(program, "app").build();
    EXPECT_EQ(peek_file(marked), program_report(bound_lines("4.2", "-LFA")));
    EXPECT_EQ(peek_file(marked, {"-lfanew"}), program_report(bound_lines("4.2", "-LFA")));
}

}  // namespace
}  // namespace nepeek_test
