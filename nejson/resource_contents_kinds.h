// The writers of each kind of decoded resource content, shared by the
// files of nejson/resource_contents_*.cpp. Each writes the decoded facts
// into the content's object, which the caller opened with its "kind" and
// closes with its "warnings", and adds its warnings to `warnings`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/resource_content_warnings.h"
#include "neformat/resource_table.h"
#include "nejson/object_writer.h"

namespace nejson {

// The bytes a content is decoded from, and the warnings written after its facts.
struct content_input {
    const ne::resource_table& table;
    const ne::resource_entry& resource;
    ne::byte_view bytes;
    ne::held_extent extent;
    std::vector<std::string>& warnings;

    // Adds the template's warning, or what the missing bytes call for.
    void warn_about(const std::optional<ne::content_warning>& warning) const;
    void warn(std::string sentence) const { warnings.push_back(std::move(sentence)); }
};

// A list of words joined by ", " (as neformat's flag and style words are)
// as an array of strings.
void write_word_list(object_writer& w, std::string_view joined);

// A name in a template: its text, or the 0xFF form's id as a number.
void write_template_name(object_writer& w, std::optional<std::uint16_t> id, ne::byte_view text);

void write_string_table_contents(object_writer& w, const content_input& in);
void write_menu_contents(object_writer& w, const content_input& in);
void write_dialog_contents(object_writer& w, const content_input& in);
void write_accelerator_contents(object_writer& w, const content_input& in);
void write_name_table_contents(object_writer& w, const content_input& in);
void write_image_group_contents(object_writer& w, const content_input& in);
void write_image_contents(object_writer& w, const content_input& in);
void write_font_contents(object_writer& w, const content_input& in);
void write_font_directory_contents(object_writer& w, const content_input& in);

}  // namespace nejson
