/*
 * Drives the search for a configurable image. find_config_block prepares the caller's state, then
 * calls read_config_block repeatedly, passing each returned next position to the following call.
 * Each such call hands over to walk_to_next_block, which in turn asks next_image_position where to
 * go after an NE image or a DLL directory header. The directory cursor and the pending new header
 * live in the shared state and are used up as the walk advances, so walks must follow one another
 * in chain order.
 */
#include "neformat/config_reader.h"

#include <array>
#include <tuple>

#include "neformat/byte_view.h"
#include "neformat/config_walk.h"

namespace ne {

namespace {

// An image as the search has it: where its block is and everything the walk
// from it depends on. The same image delivered again, with the same state,
// means the images repeat for ever.
using delivered_image = std::tuple<std::uint32_t, std::uint32_t, std::uint64_t, std::uint64_t, std::uint32_t>;

delivered_image delivered(const config_reader_state& state, std::uint32_t block_position,
                          std::uint32_t next_position) {
    // A 32-bit header position can never equal the 64-bit UNSEEKABLE, so an absent header stays
    // distinct from every stored one.
    return {block_position, next_position, state.pending_new_header.value_or(UNSEEKABLE),
            state.dll_dir_position.value_or(UNSEEKABLE), state.dll_index};
}

}  // namespace

int find_config_block(config_reader_state& state, const char* tool_name, int verbosity,
                      io::input_file* file, const char* file_name, int wanted_image,
                      std::uint32_t* block_position, cfg_block* block, config_messages& messages) {
    if (file == nullptr || block_position == nullptr || block == nullptr || wanted_image < 0) {
        return CFG_BAD_ARGUMENTS;
    }
    if (verbosity > 0 && (tool_name == nullptr || file_name == nullptr)) return CFG_BAD_ARGUMENTS;

    state.tool_name = tool_name;
    state.file.open(*file);
    state.file_name = file_name;
    state.image_number = 1;

    // Results are held in locals until the search succeeds, so a failure leaves the caller's block
    // and position untouched.
    cfg_block found;
    std::uint32_t found_at = 0;
    std::uint32_t next = 0;
    int result = read_config_block(state, verbosity, 0, &found, &found_at, &next, messages);
    if (result != CFG_OK) return result;

    if (wanted_image == 0) {
        const delivered_image first = delivered(state, found_at, next);
        cfg_block second;
        std::uint32_t second_at = 0;
        std::uint32_t after_second = 0;
        // Verbosity 0 keeps this probe quiet about the ordinary end of a file with one image.
        result = read_config_block(state, 0, next, &second, &second_at, &after_second, messages);
        // Other failures, such as an unreadable position after the last image, mean that no second
        // image was found, and the first is returned.
        if (result == CFG_DLL_DIRECTORY_CORRUPT) return result;
        if (result == CFG_OK) {
            // The first image met again is a chain without end, not a
            // second image.
            return delivered(state, second_at, after_second) == first ? CFG_UNUSABLE : CFG_SECOND_IMAGE;
        }
    } else {
        // Image n takes n - 1 further walks, each of which ends; an image
        // that the chain leads to again is delivered again, under its new
        // number.
        while (state.image_number != wanted_image) {
            // Raised before the walk, so that its messages carry the number of the image being
            // sought. For image 3 two walks run here, as numbers 2 and 3.
            ++state.image_number;
            result = read_config_block(state, verbosity, next, &found, &found_at, &next, messages);
            if (result != CFG_OK) return result;
        }
    }
    *block = found;
    *block_position = found_at;
    return CFG_OK;
}

int read_config_block(config_reader_state& state, int verbosity, std::uint32_t position, cfg_block* block,
                      std::uint32_t* block_position, std::uint32_t* next_position,
                      config_messages& messages) {
    if (!state.file.is_open() || block == nullptr || block_position == nullptr || next_position == nullptr) {
        return CFG_BAD_ARGUMENTS;
    }
    return walk_to_next_block(state, verbosity, walk_position(position), *block, *block_position,
                              *next_position, messages);
}

std::optional<std::uint32_t> next_image_position(config_reader_state& state, config_messages& messages) {
    if (state.dll_dir_position) {
        // Entries count from 1: with an entry_count of 2, the third call reaches 3, drops the
        // directory and falls through to the pending header.
        ++state.dll_index;
        if (state.dll_index <= state.dll_dir_header.entry_count) {
            std::array<std::uint8_t, dll_directory_entry::SIZE> raw{};
            // The seek is needed each time, because reading the previous DLL's image moved the
            // shared read position.
            if (!state.file.seek(*state.dll_dir_position) || !state.file.read(raw)) {
                add_reader_message(messages, state, 0, config_message::dll_directory_corrupt);
                return std::nullopt;
            }
            *state.dll_dir_position += dll_directory_entry::SIZE;
            const auto entry = decode_dll_directory_entry(byte_view(raw.data(), raw.size()));
            return entry ? entry->image_position : NO_POSITION;
        }
        state.dll_dir_position.reset();
    }
    if (state.pending_new_header) {
        const std::uint32_t position = *state.pending_new_header;
        // Handed out once; unless another DOS header sets it again, the next call yields
        // NO_POSITION.
        state.pending_new_header.reset();
        return position;
    }
    return NO_POSITION;
}

}  // namespace ne
