#include "neformat/config_walk.h"

#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "neformat/byte_view.h"
#include "neformat/signatures.h"

namespace ne {

namespace {

// The kinds of image the walk tells apart by the first bytes at a position.
enum class image_kind { dos, p2, p3, ne, sym1, fsym, dll_directory, unknown };

constexpr std::size_t P2_HEADER_SIZE = 128;
constexpr std::size_t P3_HEADER_SIZE = 128;

image_kind kind_of(const std::array<std::uint8_t, 4>& signature) {
    const std::uint16_t word = static_cast<std::uint16_t>(signature[0] | signature[1] << 8);
    auto spells = [&](const char (&letters)[5]) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (signature[i] != static_cast<std::uint8_t>(letters[i])) return false;
        }
        return true;
    };
    switch (word) {
        case MZ_SIGNATURE:
        case MP_SIGNATURE:
        case MQ_SIGNATURE:
            return image_kind::dos;
        case P2_SIGNATURE:
            return image_kind::p2;
        case P3_SIGNATURE:
            return image_kind::p3;
        case NE_SIGNATURE:
            return image_kind::ne;
        default:
            break;
    }
    if (spells("SYM1")) return image_kind::sym1;
    if (spells("FSYM")) return image_kind::fsym;
    if (spells("DLLD")) return image_kind::dll_directory;
    return image_kind::unknown;
}

// Kinds after which the walk comes back to step 1 at another position
// without delivering a block: entering one of them twice in one walk would
// repeat the walk from there for ever. A DOS header is among them, since its
// new header is tried when its load module holds no block.
bool walk_can_return_to(image_kind kind) {
    return kind == image_kind::dos || kind == image_kind::p2 || kind == image_kind::sym1 ||
           kind == image_kind::dll_directory;
}

template <std::size_t N>
byte_view view_of(const std::array<std::uint8_t, N>& bytes) {
    return byte_view(bytes.data(), bytes.size());
}

// A position summed past 4 GiB is past every file: no image follows there.
std::uint32_t interface_position(std::uint64_t position) {
    return position >= POSITION_LIMIT ? NO_POSITION : static_cast<std::uint32_t>(position);
}

// What one image at the walk's position leads to: its block and the image
// after it, another position to go on from, or the end of the walk.
struct step_outcome {
    enum class kind { block_found, moved_on, finished };
    kind what = kind::finished;
    std::uint64_t block_position = 0;
    std::uint64_t next_position = 0;
    std::uint64_t moved_to = 0;
    int result = CFG_OK;

    static step_outcome block(std::uint64_t block_at, std::uint64_t next) {
        return {kind::block_found, block_at, next, 0, CFG_OK};
    }
    static step_outcome move(std::uint64_t to) { return {kind::moved_on, 0, 0, to, CFG_OK}; }
    static step_outcome end(int result) { return {kind::finished, 0, 0, 0, result}; }
};

// One read_config_block: from a position to the next configurable image.
class image_walk {
public:
    image_walk(config_reader_state& state, int verbosity, config_messages& messages)
        : state_(state), verbosity_(verbosity), messages_(messages) {}

    int find(std::uint64_t position, cfg_block& block, std::uint32_t& block_position,
             std::uint32_t& next_position) {
        for (;;) {
            std::array<std::uint8_t, 4> signature{};
            if (!file().seek(position) || !file().read(signature) || !file().seek(position)) {
                return fail(config_message::signature_unreadable, CFG_READ_FAILED);
            }
            const image_kind kind = kind_of(signature);
            if (walk_can_return_to(kind) && !entered_.insert(position).second) return CFG_UNUSABLE;

            const step_outcome outcome = step(kind, position, signature);
            if (outcome.what == step_outcome::kind::finished) return outcome.result;
            if (outcome.what == step_outcome::kind::moved_on) {
                position = outcome.moved_to;
                continue;
            }

            cfg_block stored;
            if (!file().seek(outcome.block_position) || !file().read(stored.bytes)) {
                return fail(config_message::block_unreadable, CFG_READ_FAILED);
            }
            const std::uint16_t layout = stored.layout_signature();
            if (layout == CFG_LAYOUT_C2) return fail(config_message::obsolete_block, CFG_UNUSABLE);
            if (layout < CFG_LAYOUT_C3 || layout > CFG_LAYOUT_C5) {
                if (state_.pending_new_header) {
                    // A DOS stub without a block: its new header is tried,
                    // as the same image.
                    position = walk_position(*state_.pending_new_header);
                    state_.pending_new_header.reset();
                    continue;
                }
                return fail(config_message::block_signature_invalid, CFG_UNUSABLE, layout);
            }
            if (!product_code_known(stored.product_code())) {
                return fail(config_message::product_code_unknown, CFG_UNUSABLE, stored.product_code());
            }
            // Words between the layouts that are not one of them.
            if (!convert_to_current_layout(stored, kind == image_kind::ne, block)) return CFG_UNUSABLE;
            block_position = interface_position(outcome.block_position);
            next_position = interface_position(outcome.next_position);
            return CFG_OK;
        }
    }

private:
    config_stream& file() { return state_.file; }

    int fail(config_message message, int result, std::uint16_t word = 0) {
        add_reader_message(messages_, state_, verbosity_, message, word);
        return result;
    }

    step_outcome step(image_kind kind, std::uint64_t at, const std::array<std::uint8_t, 4>& signature) {
        switch (kind) {
            case image_kind::dos:
                return dos_image(at);
            case image_kind::p2:
                return p2_image(at);
            case image_kind::p3:
                return p3_image(at);
            case image_kind::ne:
                return ne_image(at);
            case image_kind::sym1:
                return sym1_block(at);
            case image_kind::fsym:
                return step_outcome::end(fail(config_message::fsym_image, CFG_READ_FAILED));
            case image_kind::dll_directory:
                return dll_directory(at);
            case image_kind::unknown:
                break;
        }
        const std::uint16_t word = static_cast<std::uint16_t>(signature[0] | signature[1] << 8);
        return step_outcome::end(fail(config_message::unknown_image_signature, CFG_UNUSABLE, word));
    }

    step_outcome header_short() {
        return step_outcome::end(fail(config_message::image_header_short, CFG_READ_FAILED));
    }

    // The block starts the load module, after the header's paragraphs; the
    // next image lies behind the DOS program.
    step_outcome dos_image(std::uint64_t at) {
        std::array<std::uint8_t, mz_header::SIZE> raw{};
        if (!file().read(raw)) return header_short();
        const mz_header header = decode_mz_header(view_of(raw)).value_or(mz_header{});
        if (header.e_lfarlc == 0x40 || state_.trust_lfanew) {
            // Remembered only when something is there; the stored value is
            // a file position, also for a stub further into the file.
            std::array<std::uint8_t, 2> probe{};
            if (file().seek(at + header.e_lfanew) && file().read(probe)) {
                state_.pending_new_header = header.e_lfanew;
            }
        }
        return step_outcome::block(at + std::uint64_t{header.e_cparhdr} * 16,
                                   at + mz_image_size(header));
    }

    // An extender image without a block: the walk goes on behind it, or in
    // the appended region when there is one.
    step_outcome p2_image(std::uint64_t at) {
        std::array<std::uint8_t, P2_HEADER_SIZE> raw{};
        if (!file().read(raw)) return header_short();
        const p2_header header = decode_p2_header(view_of(raw)).value_or(p2_header{});
        return step_outcome::move(at + (header.appended_length != 0 ? header.appended_offset
                                                                     : header.next_offset));
    }

    step_outcome p3_image(std::uint64_t at) {
        std::array<std::uint8_t, P3_HEADER_SIZE> raw{};
        if (!file().read(raw)) return header_short();
        const byte_view header = view_of(raw);
        if (header.u16(0x02).value_or(0) != 1) {
            return step_outcome::end(fail(config_message::multi_segment_image, CFG_UNUSABLE));
        }
        if ((header.u8(0x72).value_or(0) & 0x01) != 0) {
            return step_outcome::end(fail(config_message::packed_image, CFG_UNUSABLE));
        }
        return step_outcome::block(at + header.u32(0x26).value_or(0), at + header.u32(0x06).value_or(0));
    }

    // The block is at the start of the first segment's data, a file offset
    // of its own; the next image comes from the directory or the stub.
    step_outcome ne_image(std::uint64_t at) {
        std::array<std::uint8_t, ne_header::SIZE> raw{};
        if (!file().read(raw)) return header_short();
        const ne_header header = decode_ne_header(view_of(raw)).value_or(ne_header{});
        std::array<std::uint8_t, segment_entry::SIZE> entry_bytes{};
        if (!file().seek(at + header.ne_segtab) || !file().read(entry_bytes)) {
            return step_outcome::end(fail(config_message::segment_table_unreadable, CFG_READ_FAILED));
        }
        const segment_entry first = decode_segment_entry(view_of(entry_bytes)).value_or(segment_entry{});
        const std::uint64_t block_at = segment_file_offset(first, header.ne_align);
        const std::optional<std::uint32_t> next = next_image_position(state_, messages_);
        if (!next) return step_outcome::end(CFG_DLL_DIRECTORY_CORRUPT);
        return step_outcome::block(block_at, walk_position(*next));
    }

    step_outcome sym1_block(std::uint64_t at) {
        std::array<std::uint8_t, sym1_header::SIZE> raw{};
        if (!file().read(raw)) {
            return step_outcome::end(fail(config_message::sym1_header_short, CFG_READ_FAILED));
        }
        const sym1_header header = decode_sym1_header(view_of(raw)).value_or(sym1_header{});
        return step_outcome::move(at + std::uint64_t{header.size_word} + header.size_dword1 +
                                  header.size_dword2);
    }

    // The directory's entries name the bound DLLs' images, walked in order.
    step_outcome dll_directory(std::uint64_t at) {
        std::array<std::uint8_t, dll_directory_header::SIZE> raw{};
        if (!file().read(raw)) {
            return step_outcome::end(fail(config_message::dll_directory_header_short, CFG_READ_FAILED));
        }
        state_.dll_dir_header = decode_dll_directory_header(view_of(raw)).value_or(dll_directory_header{});
        state_.dll_dir_position = at + dll_directory_header::SIZE;
        state_.dll_index = 0;
        const std::optional<std::uint32_t> first_image = next_image_position(state_, messages_);
        if (!first_image) return step_outcome::end(CFG_DLL_DIRECTORY_CORRUPT);
        return step_outcome::move(walk_position(*first_image));
    }

    config_reader_state& state_;
    int verbosity_;
    config_messages& messages_;
    std::set<std::uint64_t> entered_;
};

}  // namespace

std::uint64_t walk_position(std::uint32_t position) {
    return position == NO_POSITION ? UNSEEKABLE : position;
}

int walk_to_next_block(config_reader_state& state, int verbosity, std::uint64_t position, cfg_block& block,
                       std::uint32_t& block_position, std::uint32_t& next_position, config_messages& messages) {
    return image_walk(state, verbosity, messages).find(position, block, block_position, next_position);
}

void add_reader_message(config_messages& messages, const config_reader_state& state, int verbosity,
                        config_message message, std::uint16_t word) {
    auto name = [](const char* text) { return std::string_view(text != nullptr ? text : ""); };
    add_config_message(messages, verbosity, message,
                       {name(state.tool_name), name(state.file_name), state.image_number},
                       state.file.error(), word);
}

}  // namespace ne
