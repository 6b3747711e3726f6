#include "nepeek/import_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cmdline/console.h"
#include "cmdline/file_names.h"
#include "neformat/name_table.h"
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

void visit_line(report& run, const cmdline::sym_node* node, int depth) { write_import_line(run, node, depth); }

}  // namespace

void write_import_file(report& run) {
    const std::string module = module_name(run);

    // A resident name stands where a non-resident key has its ordinal, so
    // these keys are left out of the file unless the name begins with a
    // digit.
    for_each_export(run.image.resident_names, [&](const ne::name_table_entry& entry) {
        const std::string_view name = up_to_nul(entry.name);
        std::string key = module;
        key.append(".").append(name).append("=").append(name);
        collect(run, key);
    });
    for_each_export(run.image.nonresident_names, [&](const ne::name_table_entry& entry) {
        std::string key = module;
        key.append(".").append(five_digits(entry.ordinal)).append("=").append(up_to_nul(entry.name));
        collect(run, key);
    });

    run.out.str("!\n");
    run.out.str("!       Imports from DLL file ").name(run.exe_name()).str("\n");
    run.out.str("!\n");
    run.out.str("\n");
    cmdline::sym_walk<report>(run.import_name_tree, &visit_line, run, 0);
    run.out.str("\n\n");
}

void write_import_line(report& run, const cmdline::sym_node* node, int /*depth*/) {
    const std::string_view key = node->key;
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return;
    const std::size_t equals = key.find('=', dot + 1);
    if (equals == std::string_view::npos) return;
    const std::string_view module = key.substr(0, dot);
    const std::string_view ordinal_text = key.substr(dot + 1, equals - dot - 1);
    if (ordinal_text.empty() || !is_decimal_digit(ordinal_text.front())) return;

    // The ordinal is the value of the leading digits, written as those
    // digits without their leading zeros: a resident name that begins with
    // a long run of digits must not overflow a number.
    std::size_t digits = 0;
    while (digits < ordinal_text.size() && is_decimal_digit(ordinal_text[digits])) ++digits;
    std::string_view ordinal = ordinal_text.substr(0, digits);
    while (ordinal.size() > 1 && ordinal.front() == '0') ordinal.remove_prefix(1);

    // The key was split on its stored bytes; the names are written in their
    // visible form, so a line end in one cannot add a line to the file.
    run.out.str("-IMPORT ").name(key.substr(equals + 1)).ch('=').name(module).ch('.').str(ordinal).ch('\n');
}

}  // namespace nepeek
