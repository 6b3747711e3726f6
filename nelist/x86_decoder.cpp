#include "nelist/x86_decoder.h"

#include <algorithm>
#include <new>

#include <capstone/capstone.h>

namespace nelist {

// The open Capstone handle and the one instruction record it decodes into.
struct x86_decoder::engine {
    csh handle = 0;
    cs_insn* instruction = nullptr;

    ~engine() {
        if (instruction) cs_free(instruction, 1);
        if (handle) cs_close(&handle);
    }
};

x86_decoder::x86_decoder(bool use32) : engine_(std::make_unique<engine>()) {
    // An engine that cannot be opened has found no memory: the run ends as
    // for any other allocation.
    if (cs_open(CS_ARCH_X86, use32 ? CS_MODE_32 : CS_MODE_16, &engine_->handle) != CS_ERR_OK) {
        engine_->handle = 0;
        throw std::bad_alloc();
    }
    // Intel syntax is Capstone's default for x86; set anyway, since the
    // listing's text depends on it.
    cs_option(engine_->handle, CS_OPT_SYNTAX, CS_OPT_SYNTAX_INTEL);
    engine_->instruction = cs_malloc(engine_->handle);
    if (!engine_->instruction) throw std::bad_alloc();
}

x86_decoder::~x86_decoder() = default;

namespace {

// A text field of Capstone's record, up to its terminator or its end.
template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
    return {field, static_cast<std::size_t>(std::find(field, field + N, '\0') - field)};
}

}  // namespace

std::optional<decoded_instruction> x86_decoder::decode(ne::byte_view code, std::size_t offset) {
    const ne::byte_view rest = code.tail(offset);
    if (rest.empty()) return std::nullopt;
    const std::uint8_t* bytes = rest.data();
    std::size_t size = rest.size();
    std::uint64_t address = offset;
    cs_insn* insn = engine_->instruction;
    if (!cs_disasm_iter(engine_->handle, &bytes, &size, &address, insn)) return std::nullopt;
    // Capstone takes no more than it was given and no more than the
    // processor would; anything else is not trusted.
    if (insn->size == 0 || insn->size > rest.size() || insn->size > MAX_INSTRUCTION_BYTES) return std::nullopt;
    return decoded_instruction{
        insn->size,
        field_text(insn->mnemonic),
        field_text(insn->op_str),
    };
}

}  // namespace nelist
