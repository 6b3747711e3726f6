#include "nepeek/import_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmdline/console.h"
#include "cmdline/file_names.h"
#include "neformat/name_table.h"
#include "nepeek/import_text.h"
#include "nepeek/names.h"

namespace nepeek {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The module the lines name: the resident table's first entry, which is the
// module name, upper-cased. A table without one leaves the name under which
// the file was opened, without its directory and extension.
std::string module_name(const report& run) {
    const ne::name_table_step first = ne::read_name_table_entry(run.image.resident_names, 0);
    std::string module;
    if (first.kind == ne::name_step::entry) {
        module = up_to_nul(first.entry.name);
    } else {
        std::array<char, EXE_NAME_SIZE> base{};
        module = cmdline::base_name(base, run.exe_name());
    }
    cmdline::upper_case(module.data());
    return module;
}

// Adds a node without a value for `key`, unless the tree holds the key
// already (ignoring letter case, so a name is written once).
void collect(report& run, const std::string& key) {
    if (cmdline::sym_find(run.session, run.import_name_tree, key.c_str()) != nullptr) return;
    cmdline::sym_insert(run.session, cmdline::sym_make_node(run.session, key), &run.import_name_tree);
}

// Five digits with leading zeros, so that the tree's text order is the
// ordinal order.
std::string five_digits(std::uint16_t ordinal) {
    std::string digits = std::to_string(ordinal);
    digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

// The ordinal and name of a key that write_import_file made for `module`,
// MODULE.ordinal=name with the ordinal in five digits; none for a key of any
// other form (those of -IMPORT switches have no '=' after their '.').
struct collected_key {
    std::uint16_t ordinal = 0;
    std::string_view name;
};

std::optional<collected_key> split_key(std::string_view key, std::string_view module) {
    constexpr std::size_t DIGITS = 5;
    const std::size_t digits_at = module.size() + 1;
    if (!key.starts_with(module) || key.size() < digits_at + DIGITS + 1 || key[module.size()] != '.' ||
        key[digits_at + DIGITS] != '=') {
        return std::nullopt;
    }
    unsigned ordinal = 0;
    for (const char c : key.substr(digits_at, DIGITS)) {
        if (!is_decimal_digit(c)) return std::nullopt;
        ordinal = ordinal * 10 + static_cast<unsigned>(c - '0');
    }
    if (ordinal > 0xFFFF) return std::nullopt;
    return collected_key{static_cast<std::uint16_t>(ordinal), key.substr(digits_at + DIGITS + 1)};
}

// What the walk over the tree writes with.
struct import_file_walk {
    report& run;
    std::string_view module;
};

void visit_line(import_file_walk& walk, const cmdline::sym_node* node, int /*depth*/) {
    write_import_line(walk.run, walk.module, node);
}

}  // namespace

void write_import_file(report& run) {
    const std::string module = module_name(run);

    // Both tables give each name its ordinal; a name in both is keyed alike
    // and so written once.
    auto collect_entry = [&](const ne::name_table_entry& entry) {
        std::string key = module;
        key.append(".").append(five_digits(entry.ordinal)).append("=").append(up_to_nul(entry.name));
        collect(run, key);
    };
    for_each_export(run.image.resident_names, collect_entry);
    for_each_export(run.image.nonresident_names, collect_entry);

    run.out.str("!\n");
    run.out.str("!       Imports from DLL file ").name(run.exe_name()).str("\n");
    run.out.str("!\n");
    run.out.str("\n");
    import_file_walk walk{run, module};
    cmdline::sym_walk<import_file_walk>(run.import_name_tree, &visit_line, walk, 0);
    run.out.str("\n\n");
}

void write_import_line(report& run, std::string_view module, const cmdline::sym_node* node) {
    const std::optional<collected_key> key = split_key(node->key, module);
    if (!key) return;
    const std::string ordinal = std::to_string(key->ordinal);
    // A line that would not read back as this import is a comment, so that
    // the file still reads back and names no other import.
    const char* why = nullptr;
    const std::optional<std::string> symbol = symbol_text(key->name);
    if (!module_reads_back(module)) {
        why = " not written: the module name cannot be read back\n";
    } else if (!symbol || !value_fits_a_word(symbol->size() + 1 + module.size() + 1 + ordinal.size())) {
        why = " not written: its name cannot be read back\n";
    }
    if (why != nullptr) {
        run.out.str("!       Ordinal ").str(ordinal).str(why);
        return;
    }
    run.out.str("-IMPORT ").str(*symbol).ch('=').name(module).ch('.').str(ordinal).ch('\n');
}

}  // namespace nepeek
