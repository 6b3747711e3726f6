// -IMPORT symbol=module.ordinal: names the user gives to ordinal imports,
// on the command line or in an import names file read as a command file.
// Each accepted value becomes one node of the run's import_name_tree, keyed
// MODULE.ordinal (decimal, no leading zeros) and carrying the symbol.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "cmdline/comcmdl.h"
#include "cmdline/comtree.h"
#include "cmdline/session.h"

namespace nepeek {

// The most characters of a symbol once its backslash escapes are removed.
inline constexpr std::size_t SYMBOL_MAX = 255;
using symbol_buffer = std::array<char, SYMBOL_MAX + 1>;

// A letter 'A'-'Z' or 'a'-'z', '_', '$', '?' or '@': what a symbol may begin
// with; later characters may also be decimal digits.
bool is_symbol_char(char c);

// Checks the symbol text and stores it, escapes removed and terminated, in
// `symbol`. A backslash takes the next character whatever it is; a backslash
// at the end, an empty symbol and one of more than SYMBOL_MAX characters are
// invalid. Returns true when the symbol is valid.
bool check_symbol(std::string_view text, symbol_buffer& symbol);

// What check_module_name found. On failure `resume` is the index, counted
// from the start of the module text, just past the character at which the
// check failed: past a misplaced '*', past the character that a final
// backslash would escape (the '.' that ends the module text), or 0 for an
// empty module text.
struct module_check {
    bool ok = true;
    std::size_t resume = 0;
};

// The module text is kept as written; it must not be empty, may hold a '*'
// only as its last character or right after a backslash, and must not end
// with a backslash.
module_check check_module_name(std::string_view module);

// The handler of the -IMPORT switch, called once for each of its values,
// adding to `tree`, the root link of the import_name_tree. Returns 0, or 1
// after reporting the failure with cmd_error. The first value given for a
// module and ordinal (compared ignoring letter case when the session says
// so) stays; later ones are accepted and ignored.
int import_switch_handler(cmdline::session& run, cmdline::sym_node*& tree, const char* value);

// The -IMPORT row of a switch table: a list of values for `tree`.
cmdline::list_switch import_switch(cmdline::sym_node*& tree);

}  // namespace nepeek
