#include "nepeek/resource_text_contents.h"

namespace nepeek {

void write_string_table(report&, const ne::resource_entry&, ne::byte_view) {}
void write_menu(report&, const ne::resource_entry&, ne::byte_view) {}
void write_dialog(report&, const ne::resource_entry&, ne::byte_view) {}
void write_accelerators(report&, const ne::resource_entry&, ne::byte_view) {}
void write_name_table(report&, const ne::resource_entry&, ne::byte_view) {}

}  // namespace nepeek
