#include "nepeek/import_switch.h"

#include <cstdint>
#include <string>

#include "cmdline/comcmdl.h"
#include "cmdline/comtree.h"
#include "cmdline/console.h"
#include "cmdline/letter_case.h"

namespace nepeek {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

int refuse(cmdline::session& run, const char* message, std::string_view quoted) {
    const std::string text(quoted);
    cmdline::cmd_error(run, message, text.c_str());
    return 1;
}

// The key of a user name: the module text as written, '.', and the ordinal
// in decimal without leading zeros, so that 'KERNEL.0FH' and 'KERNEL.15'
// name the same import.
std::string import_key(std::string_view module, std::uint16_t ordinal) {
    std::string key(module);
    key += '.';
    key += std::to_string(ordinal);
    return key;
}

}  // namespace

bool is_symbol_char(char c) {
    return cmdline::is_letter(c) || c == '_' || c == '$' || c == '?' || c == '@';
}

bool check_symbol(std::string_view text, symbol_buffer& symbol) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            if (++i == text.size()) return false;
            c = text[i];
        } else if (!is_symbol_char(c) && (length == 0 || !is_decimal_digit(c))) {
            return false;
        }
        if (length == SYMBOL_MAX) return false;
        symbol[length++] = c;
    }
    symbol[length] = '\0';
    return length > 0;
}

module_check check_module_name(std::string_view module) {
    if (module.empty()) return {false, 0};
    for (std::size_t i = 0; i + 1 < module.size(); ++i) {
        // A '*' stands for the rest of a name, so only the last one is plain;
        // one right after a backslash is an ordinary character.
        if (module[i] == '*' && (i == 0 || module[i - 1] != '\\')) return {false, i + 1};
    }
    // A final backslash would escape the '.' that ends the module text.
    if (module.back() == '\\') return {false, module.size() + 1};
    return {true, 0};
}

int import_switch_handler(cmdline::session& run, cmdline::sym_node*& tree, const char* value) {
    const std::string_view text(value);

    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return refuse(run, "Missing '=' in -IMPORT switch", text);

    symbol_buffer symbol;
    if (!check_symbol(text.substr(0, equals), symbol)) return refuse(run, "Invalid symbol", text.substr(0, equals));

    const std::size_t dot = text.find('.', equals + 1);
    if (dot == std::string_view::npos) return refuse(run, "Missing ordinal in -IMPORT switch", text);

    const std::size_t module_start = equals + 1;
    const std::string_view module = text.substr(module_start, dot - module_start);
    const module_check module_result = check_module_name(module);
    if (!module_result.ok) {
        // The quoted text starts just past where the check failed: within the
        // module text, or past its end for a final backslash, where the
        // ordinal text follows.
        const std::string_view rest = module_result.resume <= module.size()
                                          ? module.substr(module_result.resume)
                                          : text.substr(module_start + module_result.resume);
        return refuse(run, "Bad module name", rest);
    }

    const char* ordinal_text = value + dot + 1;
    if (!is_decimal_digit(*ordinal_text)) {
        // A name where the ordinal would stand adds nothing, but it must
        // still be a symbol.
        symbol_buffer ignored;
        if (!check_symbol(ordinal_text, ignored)) return refuse(run, "Invalid symbol", ordinal_text);
        return 0;
    }

    // A syntax error is reported by the number reader first; a number above
    // 65535 only here.
    std::uint16_t ordinal = 0;
    if (cmdline::store_number(run, ordinal, ordinal_text) != 0) {
        return refuse(run, "Invalid ordinal", ordinal_text);
    }

    const std::string key = import_key(module, ordinal);
    if (cmdline::sym_find(run, tree, key.c_str()) != nullptr) return 0;

    cmdline::sym_insert(run, cmdline::sym_make_node(run, key, symbol.data()), &tree);
    return 0;
}

cmdline::list_switch import_switch(cmdline::sym_node*& tree) {
    return {"import", [&tree](cmdline::session& run, const char* value) { return import_switch_handler(run, tree, value); }};
}

}  // namespace nepeek
