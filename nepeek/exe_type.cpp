#include "nepeek/exe_type.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/console.h"
#include "neformat/signatures.h"

namespace nepeek {

namespace {

std::uint16_t word_at(const std::array<std::uint8_t, 2>& bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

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

// Without -lfanew a DOS header whose e_lfarlc is below 0x40 hides an NE
// header at e_lfanew; say where it is, on standard error.
void hint_at_lfanew(report& run, const ne::mz_header& dos, std::uint32_t candidate) {
    if (dos.e_lfanew == candidate) return;
    std::array<std::uint8_t, 2> word{};
    run.exe_seek(dos.e_lfanew);
    if (!run.exe_try_read(word.data(), word.size()) || word_at(word) != ne::NE_SIGNATURE) return;
    char hint[96];
    std::snprintf(hint, sizeof hint,
                  "nepeek: an NE header is at offset 0x%lx (e_lfanew); -lfanew reads it\n",
                  static_cast<unsigned long>(dos.e_lfanew));
    common::err_write(run.session, hint);
}

}  // namespace

std::uint16_t detect_exe_type(report& run) {
    exe_image& image = run.image;
    image.image_base = 0;

    std::array<std::uint8_t, 2> word{};
    run.exe_seek(0);
    run.exe_read(word.data(), word.size());
    std::uint16_t signature = word_at(word);
    if (one_of(FILE_SIGNATURES, signature)) return signature;
    if (signature != ne::MZ_SIGNATURE) return 0;

    std::array<std::uint8_t, ne::mz_header::SIZE> header_bytes{};
    run.exe_seek(0);
    run.exe_read(header_bytes.data(), header_bytes.size());
    const ne::mz_header dos = *ne::decode_mz_header(ne::byte_view(header_bytes.data(), header_bytes.size()));

    // A DOS header that does not mark e_lfanew (e_lfarlc below 0x40) may
    // still be followed by a new header right after its DOS image.
    const bool marks_lfanew = dos.e_lfarlc >= 0x40 || run.settings.trust_lfanew;
    const std::uint32_t candidate = marks_lfanew ? dos.e_lfanew : ne::mz_image_size(dos);
    if (!marks_lfanew) hint_at_lfanew(run, dos, candidate);
    image.image_base = candidate;

    run.exe_seek(candidate);
    if (!run.exe_try_read(word.data(), word.size())) {
        image.image_base = 0;
        return ne::MZ_SIGNATURE;
    }
    signature = word_at(word);
    if (one_of(NEW_HEADER_SIGNATURES, signature)) return signature;
    image.image_base = 0;
    return ne::MZ_SIGNATURE;
}

}  // namespace nepeek
