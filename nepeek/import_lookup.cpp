/*
 * Finds an import's name by module and ordinal, letting the user's names override the built-in
 * ones.
 */
#include "nepeek/import_lookup.h"

#include <string>

#include "neformat/builtin_names.h"

namespace nepeek {

const char* lookup_import_name(report& run, std::string_view module, std::uint16_t ordinal) {
    if (run.import_name_tree != nullptr) {
        // Module KERNEL and ordinal 3 give "KERNEL.3", the unpadded form under which -IMPORT
        // stores its names.
        std::string key(module);
        key += '.';
        key += std::to_string(ordinal);
        const cmdline::sym_node* node = cmdline::sym_find(run.session, run.import_name_tree, key.c_str());
        // Only the names given with -IMPORT carry a value.
        if (node != nullptr && node->value != nullptr) return node->value->c_str();
    }
    return ne::builtin_import_name(module, ordinal);
}

}  // namespace nepeek
