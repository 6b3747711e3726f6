#include "nepeek/exe_type.h"

#include <algorithm>

#include "cmdline/console.h"
#include "neformat/signatures.h"

namespace nepeek {

namespace {

// Signatures that stand at the very start of a file of their own.
constexpr std::uint16_t FILE_SIGNATURES[] = {
    ne::MP_SIGNATURE, ne::MQ_SIGNATURE, ne::P2_SIGNATURE, ne::P3_SIGNATURE,
    ne::XP_SIGNATURE, ne::YO_SIGNATURE, ne::I386_OBJECT_MACHINE,
};

// Signatures recognised at the new-header position.
constexpr std::uint16_t NEW_HEADER_SIGNATURES[] = {
    ne::NE_SIGNATURE, ne::LE_SIGNATURE, ne::LX_SIGNATURE, ne::W3_SIGNATURE,
    ne::PE_SIGNATURE, ne::P2_SIGNATURE, ne::P3_SIGNATURE, ne::MP_SIGNATURE,
    ne::MQ_SIGNATURE, ne::XP_SIGNATURE, ne::YO_SIGNATURE,
};

template <std::size_t N>
bool one_of(const std::uint16_t (&list)[N], std::uint16_t word) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

}  // namespace

std::uint16_t detect_exe_type(report& run) {
    run.image.image_base = 0;
    const ne::new_header_location& where = run.exe().new_header();

    // The file's first word, then the rest of its DOS header, must be there.
    if (where.error != 0) run.end_unless_read(ne::table_state::read_failed, where.error);
    if (where.dos_bytes < 2) run.fatal_file("Unexpected EOF", nullptr);
    const std::uint16_t first_word = where.dos.e_magic;
    if (one_of(FILE_SIGNATURES, first_word)) return first_word;
    if (first_word != ne::MZ_SIGNATURE) return 0;
    if (where.dos_bytes < ne::mz_header::SIZE) run.fatal_file("Unexpected EOF", nullptr);

    // A DOS header that does not mark e_lfanew (e_lfarlc below 0x40) may
    // still be followed by a new header right after its DOS image, or have
    // an NE header at e_lfanew all the same.
    if (!where.signature || !one_of(NEW_HEADER_SIGNATURES, *where.signature)) return ne::MZ_SIGNATURE;
    run.image.image_base = where.offset;
    return *where.signature;
}

}  // namespace nepeek
