// Decoding one x86 instruction at a time, for the disassembly of code
// segments. Capstone does the decoding; this is the only place that knows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "neformat/byte_view.h"

namespace nelist {

// The longest instruction the processor accepts: a decoder never takes more.
inline constexpr std::size_t MAX_INSTRUCTION_BYTES = 15;

struct decoded_instruction {
    std::size_t size = 0;        // bytes taken, 1 to MAX_INSTRUCTION_BYTES
    std::string_view mnemonic;   // valid until the next decode
    std::string_view operands;   // empty for an instruction without any
};

class x86_decoder {
public:
    // A decoder for 16-bit code, or for 32-bit code (a USE32 segment).
    explicit x86_decoder(bool use32);
    ~x86_decoder();
    x86_decoder(const x86_decoder&) = delete;
    x86_decoder& operator=(const x86_decoder&) = delete;

    // The instruction that starts at `offset` of `code`, its branch targets
    // read as offsets of the same code; nothing when no instruction is
    // encoded there (an invalid encoding, or one cut short by the end).
    std::optional<decoded_instruction> decode(ne::byte_view code, std::size_t offset);

private:
    struct engine;
    std::unique_ptr<engine> engine_;
};

}  // namespace nelist
