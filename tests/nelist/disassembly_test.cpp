// The "begin disasm" section of -DISASSEMBLE: instruction lines of USE16 and
// USE32 code with the targets of their relocation lines and the labels of
// their entry points, undecodable bytes, and damaged segments.
#include <gtest/gtest.h>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// One instruction of a fixture: its bytes, the text the listing shows for
// them, the targets named after it, and the labels written before it.
struct instruction {
    bytes code;
    std::string text;
    std::string targets = {};
    std::vector<std::string> labels = {};
};

std::string hex_bytes(const bytes& code) {
    std::string text;
    for (std::uint8_t byte : code) text += hex(byte, 2);
    return text;
}

// The instructions one after another from offset 0, and their lines.
struct laid_out_code {
    bytes code;
    std::string lines;
};

laid_out_code lay_out(unsigned segment_number, const std::vector<instruction>& instructions) {
    laid_out_code laid;
    const std::string start = "\t" + std::to_string(segment_number) + "\t";
    for (const instruction& i : instructions) {
        const std::string offset = hex(static_cast<unsigned>(laid.code.size()), 4);
        for (const std::string& label : i.labels) laid.lines += start + offset + "\t\t" + label + ":\n";
        laid.lines += start + offset + "\t" + hex_bytes(i.code) + "\t" + i.text;
        if (!i.targets.empty()) laid.lines += "\t" + i.targets;
        laid.lines += "\n";
        laid.code.insert(laid.code.end(), i.code.begin(), i.code.end());
    }
    return laid;
}

std::string disasm_section(const std::string& lines, unsigned bytes_swept, unsigned segments) {
    return "begin disasm\n" + lines + "; " + std::to_string(bytes_swept) + " bytes in " +
           std::to_string(segments) + " code segments\n\n";
}

// A byte that no instruction starts with, on its own line.
instruction undecodable(std::uint8_t byte) { return {{byte}, "db 0x" + hex(byte, 2)}; }

TEST(Disassembly, Use16CodeWithTargetsAndLabels) {
    // A far call holds its target's offset at +1 and its selector at +3.
    const std::vector<instruction> code = {
        {{0x9A, 0xFF, 0xFF, 0x00, 0x00}, "lcall 0:0xffff", "[m] KERNEL 5", {"Start"}},
        // Ordinal 3 starts inside the call above: no label, no change of the sweep.
        {{0x9A, 0xFF, 0xFF, 0x00, 0x00}, "lcall 0:0xffff", "[i] USER GetVersion", {"Second", "ordinal 4", "ordinal 5"}},
        {{0x9A, 0xFF, 0xFF, 0x00, 0x00}, "lcall 0:0xffff", "[n] Target /* TEST 6 */"},
        // The chain of the record at 0010 goes on at 0015, in the next call.
        {{0x9A, 0x15, 0x00, 0x00, 0x00}, "lcall 0:0x15", "[m] KERNEL 6"},
        {{0x9A, 0xFF, 0xFF, 0x00, 0x00}, "lcall 0:0xffff", "[m] KERNEL 6"},
        // The selector as stored, not as the relocation listing's SEG write-back leaves it.
        {{0xB8, 0xFF, 0xFF}, "mov ax, 0xffff", "[s] 2 0010"},
        // Two records in one instruction, in the order of the relocation section.
        {{0x9A, 0xFF, 0xFF, 0xFF, 0xFF}, "lcall 0xffff:0xffff", "[m] KERNEL 8, [m] KERNEL 7"},
        // An operating-system fixup has no line to name.
        {{0xCD, 0x21}, "int 0x21"},
        undecodable(0xFE),
        {{0xF8}, "clc"},
        // The segment ends inside a "mov ax, imm16".
        undecodable(0xB8),
        undecodable(0x34),
    };
    const laid_out_code laid = lay_out(1, code);

    ne_builder b;
    b.program("TEST").module_ref("kernel").module_ref("user");
    const std::uint16_t get_version = b.imported_name("GetVersion");
    b.movable_entries({{1, 0x0000}, {1, 0x0005}, {1, 0x0001}, {1, 0x0005}, {1, 0x0005}, {2, 0x0004}, {1, 0x0100}})
        .resident_name("Start", 1)
        .resident_name("Second", 2)
        .resident_name("Inside", 3)
        // Ordinal 4 has no name and ordinal 5 an empty one: both are labelled by ordinal.
        .resident_name(std::string("\0", 1), 5)
        .resident_name("Target", 6)
        .resident_name("Beyond", 7);  // past the segment's end: no label
    b.add_segment(code_segment_of(laid.code)
                      .reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x0001, 1, 5))
                      .reloc(import_name(NR_STYPE_FAR_POINTER, 0x0006, 2, get_version))
                      .reloc(internal_movable(NR_STYPE_FAR_POINTER, 0x000B, 6))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0010, 1, 6))
                      .reloc(internal_fixed(NR_STYPE_SEGMENT, 0x001A, 2, 0x0010))
                      .reloc(import_ordinal(NR_STYPE_SEGMENT, 0x001F, 1, 8))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x001D, 1, 7))
                      .reloc(os_fixup(NR_STYPE_OFFSET, 0x0022, 1))
                      // Outside the segment: listed, but no instruction holds it.
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0100, 1, 9)));
    b.add_segment(data_segment(0x10, 0x90));
    ne_image image = b.build_image();

    const std::string entries = "\t1\t0000\t1\t" + padded("Start") + "\n" +
                                "\t1\t0005\t2\t" + padded("Second") + "\n" +
                                "\t1\t0001\t3\t" + padded("Inside") + "\n" +
                                "\t1\t0005\t4\n" +
                                "\t1\t0005\t5\t" + padded("") + "\n" +
                                "\t2\t0004\t6\t" + padded("Target") + "\n" +
                                "\t1\t0100\t7\t" + padded("Beyond") + "\n";
    const std::string relocs =
        reloc_line(1, 0x0001, "[m] KERNEL 5\tPTR") + reloc_line(1, 0x0006, "[i] USER GetVersion\tPTR") +
        reloc_line(1, 0x000B, "[n] Target /* TEST 6 */\tPTR") + reloc_line(1, 0x0010, "[m] KERNEL 6\tOFF") +
        reloc_line(1, 0x0015, "[m] KERNEL 6\tOFF") + reloc_line(1, 0x001A, "[s] 2 0010\tSEG") +
        reloc_line(1, 0x001F, "[m] KERNEL 8\tSEG") + reloc_line(1, 0x001D, "[m] KERNEL 7\tOFF") +
        reloc_line(1, 0x0100, "[m] KERNEL 9\tOFF");
    const std::string segments = "begin segtab\n" +
                                 segment_line(1, image.segment_offsets[0], static_cast<std::uint16_t>(laid.code.size())) +
                                 segment_line(2, image.segment_offsets[1], 0x10, "DATA") + "\n";
    const std::string listing =
        header_lines() + entry_section("TEST", entries) + segments + modref_section("\tKERNEL\n\tUSER\n");
    const std::string disasm = disasm_section(laid.lines, static_cast<unsigned>(laid.code.size()), 1);

    EXPECT_EQ(list(image.file, {"-NOB", "-DIS"}), (run_result{listing + reloc_section(relocs) + disasm, "", 0}));
    // Without the relocation section the targets are named all the same.
    EXPECT_EQ(list(image.file, {"-NOB", "-NOR", "-DISASSEMBLE"}), (run_result{listing + disasm, "", 0}));
}

TEST(Disassembly, TargetsWhereTheRelocationListingsWalkFindsThem) {
    // The SEG record stores 0003 at 0001 before the second record takes its
    // first link there, so that record's chain goes on at 0003, although the
    // stored bytes shown hold ffff.
    const laid_out_code laid = lay_out(1, {
        {{0xB8, 0xFF, 0xFF}, "mov ax, 0xffff", "[s] 3 0010, [m] KERNEL 1"},
        {{0xFF}, "db 0xff", "[m] KERNEL 1"},
        undecodable(0xFF),
    });
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    b.add_segment(code_segment_of(laid.code)
                      .reloc(internal_fixed(NR_STYPE_SEGMENT, 0x0001, 3, 0x0010))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0001, 1, 1)));
    ne_image image = b.build_image();
    const std::string relocs = reloc_line(1, 0x0001, "[s] 3 0010\tSEG") + reloc_line(1, 0x0001, "[m] KERNEL 1\tOFF") +
                               reloc_line(1, 0x0003, "[m] KERNEL 1\tOFF");
    EXPECT_EQ(list(image.file, {"-NOB", "-DIS"}),
              (run_result{header_lines() + entry_section("TEST") + segment_section(image) + modref_section("\tKERNEL\n") +
                              reloc_section(relocs) + disasm_section(laid.lines, 5, 1),
                          "", 0}));
}

TEST(Disassembly, Use32AndUse16SegmentsAndSegmentsWithoutCode) {
    const laid_out_code use32 = lay_out(1, {
        {{0xB8, 0xFF, 0xFF, 0x00, 0x00}, "mov eax, 0xffff", "[s] 3 0020", {"Bad^IName"}},
        {{0xFF, 0x15, 0xFF, 0xFF, 0x00, 0x00}, "call dword ptr [0xffff]", "[i] KERNEL Proc"},
        // A branch target reads as an offset of the segment.
        {{0xE8, 0x00, 0x00, 0x00, 0x00}, "call 0x10"},
        {{0x66, 0xB8, 0x34, 0x12}, "mov ax, 0x1234"},
        {{0x9A, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, "lcall 0:0xffff", "[m] KERNEL 3"},
        {{0xC3}, "ret"},
    });
    // The same first bytes in 16-bit code.
    const laid_out_code use16 = lay_out(3, {
        {{0xB8, 0xFF, 0xFF}, "mov ax, 0xffff"},
        {{0x00, 0x00}, "add byte ptr [bx + si], al"},
        {{0xE8, 0xFD, 0xFF}, "call 5"},
    });
    // Runs past the end of the file: what the file holds is swept.
    const laid_out_code cut = lay_out(5, {{{0x90}, "nop"}, {{0x90}, "nop"}});

    ne_builder b;
    b.program("TEST").module_ref("kernel");
    const std::uint16_t proc = b.imported_name("Proc");
    b.movable_entries({{1, 0x0000}}).resident_name("Bad\tName", 1);
    b.add_segment(use32_segment_of(use32.code)
                      .reloc(internal_fixed(NR_STYPE_OFFSET32, 0x0001, 3, 0x0020))
                      .reloc(import_name(NR_STYPE_OFFSET32, 0x0007, 1, proc))
                      .reloc(import_ordinal(NR_STYPE_POINTER48, 0x0015, 1, 3)));
    b.add_segment(data_segment(0x10, 0xFF).reloc(import_ordinal(NR_STYPE_OFFSET, 0x0002, 1, 4)));
    b.add_segment(code_segment_of(use16.code));
    segment no_data = code_segment(0x20, 0x90);
    no_data.no_file_data = true;
    b.add_segment(no_data);
    segment past_the_end = code_segment_of(cut.code);
    past_the_end.cbseg = 0x0100;
    b.add_segment(past_the_end);
    ne_image image = b.build_image();

    const std::string segments =
        "begin segtab\n" + segment_line(1, image.segment_offsets[0], 0x001C, "CODE", "USE32") +
        segment_line(2, image.segment_offsets[1], 0x0010, "DATA") + segment_line(3, image.segment_offsets[2], 0x0008) +
        segment_line(4, 0, 0x0020) + segment_line(5, image.segment_offsets[4], 0x0100) + "\n";
    const std::string relocs = reloc_line(1, 0x0001, "[s] 3 0020\tO32") + reloc_line(1, 0x0007, "[i] KERNEL Proc\tO32") +
                               reloc_line(1, 0x0015, "[m] KERNEL 3\tP48") + reloc_line(2, 0x0002, "[m] KERNEL 4\tOFF");
    EXPECT_EQ(list(image.file, {"-NOB", "-DIS"}),
              (run_result{header_lines() + entry_section("TEST", "\t1\t0000\t1\t" + padded("Bad^IName") + "\n") +
                              segments + modref_section("\tKERNEL\n") + reloc_section(relocs) +
                              disasm_section(use32.lines + use16.lines + cut.lines, 0x1C + 8 + 2, 3),
                          cut_note(image.file.size(), "segment data"), 0}));
}

TEST(Disassembly, PrefixesAndA64KSegment) {
    // Prefixes alone encode nothing: each is a byte of its own.
    const std::vector<instruction> prefixes(20, undecodable(0x66));
    // 4369 nops of 15 bytes (14 operand-size prefixes, the most an
    // instruction may carry) and a return in the last byte of the segment.
    bytes long_nop(14, 0x66);
    long_nop.push_back(0x90);
    std::vector<instruction> full(0x10000 / 15, {long_nop, "nop"});
    full.push_back({{0xC3}, "ret", "", {"Last"}});

    const laid_out_code short_code = lay_out(1, prefixes);
    const laid_out_code full_code = lay_out(2, full);
    ASSERT_EQ(full_code.code.size(), 0x10000u);
    ne_builder b;
    b.program("TEST").movable_entries({{2, 0xFFFF}}).resident_name("Last", 1);
    b.add_segment(code_segment_of(short_code.code)).add_segment(code_segment_of(full_code.code));
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB", "-DIS"}),
              (run_result{header_lines() + entry_section("TEST", "\t2\tffff\t1\t" + padded("Last") + "\n") +
                              segment_section(image) + modref_section() + reloc_section("") +
                              disasm_section(short_code.lines + full_code.lines, 20 + 0x10000, 2),
                          "", 0}));
}

TEST(Disassembly, NoSectionInTheShortModes) {
    ne_builder b;
    b.dll("TEST").description("Code").fixed_entries(1, {{0x0000}}).nonresident_name("Work", 1);
    b.add_segment(code_segment_of({0x90, 0xC3}));
    const bytes file = b.build();
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"-EXPORTS"}, {"-MAGIC"}, {"-DESCRIPTION"}, {"-RESOURCES"}}) {
        std::vector<std::string> with = mode;
        with.push_back("-DIS");
        EXPECT_EQ(list(file, with), list(file, mode)) << mode[0];
    }
}

TEST(Disassembly, OptionMatchesOnThreeLetters) {
    const bytes file = ne_builder().program("TEST").add_segment(code_segment_of({0xC3})).build();
    const run_result listed = list(file, {"-NOB", "-DISASSEMBLE"});
    EXPECT_EQ(listed.out.substr(listed.out.find("begin disasm")),
              "begin disasm\n\t1\t0000\tc3\tret\n; 1 bytes in 1 code segments\n\n");
    EXPECT_EQ(list(file, {"-NOB", "-dis"}), listed);
    EXPECT_EQ(list(file, {"-NOB", "/Disarray"}), listed);
    EXPECT_EQ(list(file, {"-NOB", "-DI"}), list(file, {"-NOB", "-?"}));
}

TEST(Disassembly, TooManyRecordsWithoutTheRelocationSection) {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    segment code = code_segment_of({0x9A, 0xFF, 0xFF, 0x00, 0x00});
    code.reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x0001, 1, 1));
    code.relocation_count = 8192;
    b.add_segment(code);
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB", "-NOR", "-DIS"}),
              (run_result{header_lines() + entry_section("TEST") + segment_section(image) + modref_section("\tKERNEL\n") +
                              "begin disasm\nnelist fail: compressed relocation records?\n",
                          "", 1}));
}

}  // namespace
}  // namespace nelist_test
