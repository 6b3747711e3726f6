#include "nelist/disassembly.h"

#include <optional>
#include <span>

#include "io/line_writer.h"
#include "nelist/entry_labels.h"
#include "nelist/fixup_table.h"
#include "nelist/listing.h"
#include "nelist/segment_code.h"
#include "nelist/x86_decoder.h"

namespace nelist {

namespace {

// The instruction lines of one code segment: a linear sweep from offset 0 to
// the last byte the file holds.
class segment_sweep {
public:
    segment_sweep(listing& run, unsigned segment_number, const segment_code& code,
                  std::span<const entry_label> labels, fixup_table& fixups, x86_decoder& decoder)
        : run_(run), number_(segment_number), code_(code.held_bytes()), labels_(labels),
          fixups_(fixups), decoder_(decoder) {}

    void sweep() {
        std::size_t label = 0;
        for (std::size_t at = 0; at < code_.size();) {
            // An entry inside the instruction before gets no label.
            while (label < labels_.size() && labels_[label].offset < at) ++label;
            for (; label < labels_.size() && labels_[label].offset == at; ++label) write_label(labels_[label]);
            at += write_line(at);
        }
    }

private:
    void write_label(const entry_label& label) {
        io::text_output& out = run_.out;
        out.ch('\t').dec(number_).ch('\t').hex(label.offset, 4).str("\t\t");
        const std::optional<std::string_view>& name = run_.entries.entry_slots[label.ordinal].name;
        // An empty name would make a bare colon of the label.
        if (name && !name->empty()) {
            out.name(*name);
        } else {
            out.str("ordinal ").dec(label.ordinal);
        }
        out.str(":\n");
    }

    // The line of the instruction at `at`, or of its byte when no instruction
    // is encoded there; returns the bytes it covers.
    std::size_t write_line(std::size_t at) {
        const std::optional<decoded_instruction> instruction = decoder_.decode(code_, at);
        const std::size_t size = instruction ? instruction->size : 1;
        {
            // The numbers, tabs and the bytes in hex take well under 64 bytes.
            const std::size_t text = instruction ? instruction->mnemonic.size() + instruction->operands.size() : 0;
            io::line_writer line(run_.out, 64 + 2 * MAX_INSTRUCTION_BYTES + text);
            line.ch('\t').dec(number_).ch('\t').hex(static_cast<std::uint32_t>(at), 4).ch('\t');
            for (std::size_t i = 0; i < size; ++i) line.hex(*code_.u8(at + i), 2);
            line.ch('\t');
            if (instruction) {
                line.str(instruction->mnemonic);
                if (!instruction->operands.empty()) line.ch(' ').str(instruction->operands);
            } else {
                line.str("db 0x").hex(*code_.u8(at), 2);
            }
        }
        fixups_.write_targets(run_.out, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + size));
        run_.out.ch('\n');
        return size;
    }

    listing& run_;
    unsigned number_;
    ne::byte_view code_;
    std::span<const entry_label> labels_;
    fixup_table& fixups_;
    x86_decoder& decoder_;
};

bool is_code_segment(const ne::segment_entry& segment) { return (segment.ns_flags & ne::NS_TYPE_MASK) == 0; }

}  // namespace

void list_disassembly(listing& run) {
    run.out.str("begin disasm\n");
    const entry_labels labels(run.entries);
    std::optional<x86_decoder> decoder16, decoder32;
    std::uint32_t bytes_swept = 0;
    unsigned segments_swept = 0;
    const std::vector<ne::segment_entry>& segments = run.segments.segment_table;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ne::segment_entry& segment = segments[i];
        // A segment without a sector has no data in the file.
        if (!is_code_segment(segment) || segment.ns_sector == 0) continue;
        const segment_code code = read_segment_code(run, segment);
        if (code.held == 0) continue;
        const auto number = static_cast<unsigned>(i + 1);
        fixup_table fixups(run, segment, code);
        std::optional<x86_decoder>& decoder = segment.ns_flags & ne::NS_32BIT ? decoder32 : decoder16;
        if (!decoder) decoder.emplace(segment.ns_flags & ne::NS_32BIT);
        segment_sweep(run, number, code, labels.of_segment(number), fixups, *decoder).sweep();
        bytes_swept += static_cast<std::uint32_t>(code.held);
        ++segments_swept;
    }
    run.out.str("; ").dec(bytes_swept).str(" bytes in ").dec(segments_swept).str(" code segments\n\n");
}

}  // namespace nelist
