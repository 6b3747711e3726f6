// The warnings a decoded resource content ends with when its bytes cannot
// hold it, as whole sentences, so that every printer of the contents (the
// report's lines, the JSON object's "warnings") says the same thing. They
// decide nothing about where the bytes came from beyond what the caller
// tells them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "neformat/accelerator_resource.h"
#include "neformat/bitmap_info.h"
#include "neformat/dialog_resource.h"
#include "neformat/font_resource.h"
#include "neformat/icon_group.h"
#include "neformat/menu_resource.h"
#include "neformat/name_table_resource.h"
#include "neformat/resource_table.h"
#include "neformat/string_table_resource.h"

namespace ne {

// A resource's contents are decoded from at most this many of its first
// bytes. It holds every group directory (6 + 65,535 x 14 bytes) and all but
// the largest fonts.
inline constexpr std::size_t RESOURCE_CONTENT_LIMIT = std::size_t{1} << 20;

// An image is described by its head alone: the hotspot, the header and a
// PNG's IHDR chunk all lie in its first bytes.
inline constexpr std::size_t IMAGE_HEAD_LIMIT = 256;

// How many bytes the contents of one report or object may still read: the
// file's size and one resource's limit beside it. The resources of a sound
// file do not share their bytes, so they read the file once at most; a
// table whose thousands of records name the same large resource would
// otherwise give output out of all proportion to the file.
class resource_content_budget {
public:
    explicit resource_content_budget(std::uint64_t file_size) : remaining_(file_size + RESOURCE_CONTENT_LIMIT) {}

    // Takes `wanted` bytes; false once the budget cannot hold a content, and
    // for every content after that one.
    bool take(std::uint64_t wanted) {
        if (!spent_ && wanted <= remaining_) {
            remaining_ -= wanted;
            return true;
        }
        spent_ = true;
        return false;
    }
    bool spent() const { return spent_; }

private:
    std::uint64_t remaining_;
    bool spent_ = false;
};

// A cursor image begins with its hotspot's x and y words.
inline constexpr std::size_t CURSOR_HOTSPOT_SIZE = 4;

// A template's warning, a sentence with its full stop. One caused by the end
// of the bytes gives way to the sentence the missing bytes call for when the
// resource's bytes were read short (see held_bytes_warning).
struct content_warning {
    std::string sentence;
    bool at_end_of_bytes = true;
};

std::optional<content_warning> string_table_warning(const string_table& table, const resource_id& block);
std::optional<content_warning> menu_warning(const menu_template& menu);
std::optional<content_warning> dialog_warning(const dialog_template& dialog);
std::optional<content_warning> accelerator_warning(const accelerator_table& table);
std::optional<content_warning> name_table_warning(const name_table_resource& table);

// How many of a resource's bytes were read for its contents.
struct held_extent {
    std::uint32_t stated = 0;  // the length the resource table states
    std::size_t held = 0;      // the bytes read
    bool ends_at_file_end = true;  // the read stopped at the file's end, not at a limit
};

// The extent of `held` bytes read from resource `r`'s offset in a file of
// `file_size` bytes (none when unknown).
held_extent held_extent_of(const resource_entry& r, std::size_t held, std::optional<std::uint64_t> file_size);

// The sentence `warning` stands for, given the bytes held. Bytes the file's
// end cut are said once, in place of the template's own warning; bytes a
// limit kept back are the caller's to say, so nothing is returned then.
std::optional<std::string> held_bytes_warning(const content_warning& warning, const held_extent& extent);

inline constexpr const char* RESOURCE_PAST_FILE_END = "Resource lies past the end of the file.";
inline constexpr const char* CONTENT_BUDGET_SPENT =
    "The resources decoded so far have read more than the file holds; the contents of the rest are not shown.";
// "Only the first 1048576 bytes of the resource are decoded."
std::string content_limit_warning();

inline constexpr const char* CURSOR_HOTSPOT_CUT = "Cursor hotspot cut short.";
// The head of an image that is cut short or unknown; `head_offset` is where
// the head starts in the resource (after a cursor's hotspot).
std::string bitmap_head_warning(const bitmap_info& info, std::size_t head_offset);
// The sorted integer ids of the images a group of `layout` names in `table`
// (its icon or cursor resources), so that a group of many entries looks each
// up without a walk of the table.
std::vector<std::uint16_t> group_image_ids(const resource_table& table, icon_group_layout layout);
// A group entry naming an image the table lacks.
std::string missing_group_image_warning(icon_group_layout layout, std::uint16_t image_id);
std::optional<std::string> icon_group_warning(const icon_group& group);

// `resource_size`: the bytes the font was decoded from.
std::optional<std::string> font_header_warning(const font_header& font, std::size_t resource_size);
std::optional<std::string> font_face_warning(const font_header& font);
std::optional<std::string> font_directory_warning(const font_directory& directory, std::size_t resource_size);

}  // namespace ne
