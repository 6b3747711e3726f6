#include "cmdline/comcmdl.h"

#include <cstring>
#include <type_traits>

#include "cmdline/command_file.h"
#include "cmdline/console.h"
#include "cmdline/environment.h"
#include "cmdline/file_names.h"
#include "cmdline/letter_case.h"
#include "cmdline/number.h"
#include "cmdline/token_sources.h"

namespace cmdline {

namespace {

// A token that begins a switch, a command file or an environment variable
// cannot be a value: it ends a list, and a switch that needs a value lacks it.
bool begins_source_item(const char* token) {
    return token[0] == '-' || token[0] == '@' || token[0] == ENV_CHAR;
}

// The name pattern of a switch row; null for a positional slot, which is
// found by its place, never by a name.
const char* switch_name(const switch_entry& row) {
    return std::visit(
        [](const auto& r) -> const char* {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, positional_slot>) {
                return nullptr;
            } else {
                return r.name;
            }
        },
        row);
}

// A token longer than TOKEN_MAX, which only the command line delivers, is
// refused unless it is a file name: "Command too long" with its first
// TOKEN_MAX characters, as every other source refuses one.
bool refused_as_too_long(session& run, token_buffer& token) {
    if (strnlen(token.data(), TOKEN_MAX + 1) <= TOKEN_MAX) return false;
    token[TOKEN_MAX] = '\0';
    cmd_error(run, "Command too long", token.data());
    return true;
}

int missing_value(session& run) {
    cmd_error(run, "Missing value to command switch", run.current_token.data());
    return 1;
}

// The state of one running parse loop.
struct parse_loop {
    session& run;
    std::span<const switch_entry> table;
    token_reader reader;
    const char* extension;

    bool pushed_back = false;
    // Rows already searched for positional slots, the slot in use (none
    // before the first) and how many more arguments it takes; 0 moves on to
    // the next slot, a negative count never does.
    std::size_t slots_passed = 0;
    const positional_slot* slot = nullptr;
    int open_arguments = 0;
    token_buffer value1{};
    token_buffer value2{};

    void push_back(const token_buffer& token) {
        run.current_token = token;
        pushed_back = true;
    }

    // Reads one value for a switch of kind 1 or 2.
    int read_value(token_buffer& value) {
        const token_status status = read_token(run, reader, value);
        if (status == token_status::failed) return 1;
        if (status == token_status::end || begins_source_item(value.data())) return missing_value(run);
        return 0;
    }

    int take(const list_switch& row) {
        for (;;) {
            // The token that ends the list may be a file name after '@'.
            const token_status status = read_token(run, reader, value1, ARGUMENT_MAX);
            if (status == token_status::failed) return 1;
            if (status == token_status::end) return 0;
            if (begins_source_item(value1.data())) {
                push_back(value1);
                return 0;
            }
            if (refused_as_too_long(run, value1)) return 1;
            if (row.handler(run, value1.data()) != 0) return 1;
        }
    }

    int take(const self_read_switch& row) {
        value1[0] = '\0';
        if (row.handler(run, reader, value1) != 0) return 1;
        value1.back() = '\0';
        if (value1[0] != '\0') push_back(value1);
        return 0;
    }

    int take(const no_value_switch& row) { return row.handler(run) != 0 ? 1 : 0; }

    int take(const one_value_switch& row) {
        if (read_value(value1) != 0) return 1;
        return row.handler(run, value1.data()) != 0 ? 1 : 0;
    }

    int take(const two_value_switch& row) {
        if (read_value(value1) != 0 || read_value(value2) != 0) return 1;
        return row.handler(run, value1.data(), value2.data()) != 0 ? 1 : 0;
    }

    // The name search passes over positional slots.
    int take(const positional_slot&) { return missing_value(run); }

    int handle_switch() {
        run.current_switch = run.current_token.data();
        const char* name = run.current_token.data() + 1;
        for (const switch_entry& row : table) {
            const char* pattern = switch_name(row);
            if (pattern != nullptr && match_switch_name(pattern, name)) {
                return std::visit([this](const auto& found) { return take(found); }, row);
            }
        }
        cmd_error(run, "Unknown command switch", run.current_token.data());
        return 1;
    }

    // The next positional slot, or null.
    const positional_slot* next_slot() {
        while (slots_passed < table.size()) {
            if (const auto* found = std::get_if<positional_slot>(&table[slots_passed++])) return found;
        }
        return nullptr;
    }

    int handle_positional() {
        const char* token = run.current_token.data();
        if (open_arguments == 0) {
            slot = next_slot();
            if (slot == nullptr) {
                cmd_error(run, "Extra command line argument", token);
                return 1;
            }
            open_arguments = slot->count;
        }
        if (open_arguments > 0) --open_arguments;
        return slot->handler(run, token) != 0 ? 1 : 0;
    }

    // A command file or an environment variable: its name is kept in value
    // buffer 1, since the nested parse reuses the current-token buffer. A
    // switch that failed in there stays the current switch, so that every
    // enclosing variable's Info line names it too.
    int handle_nested_source() {
        value1 = run.current_token;
        char* name = value1.data() + 1;
        const int result = value1[0] == '@'
                               ? process_command_file(run, table, name, extension)
                               : process_environment(run, table, name, extension);
        return result != 0 ? 1 : 0;
    }

    int run_loop() {
        for (;;) {
            run.current_switch = nullptr;
            if (!pushed_back) {
                const token_status status = read_token(run, reader, run.current_token, ARGUMENT_MAX);
                if (status == token_status::end) return 0;
                if (status == token_status::failed) return 1;
            }
            pushed_back = false;

            const char first = run.current_token[0];
            // A lone '-' is no switch: it names standard input as a file.
            const bool is_switch = first == '-' && run.current_token[1] != '\0';
            if ((is_switch || first == ENV_CHAR) && refused_as_too_long(run, run.current_token)) return 1;
            int result;
            if (is_switch) {
                result = handle_switch();
            } else if (first == '@' || first == ENV_CHAR) {
                result = handle_nested_source();
            } else {
                result = handle_positional();
            }
            if (result != 0) return 1;
        }
    }
};

}  // namespace

int parse_source(session& run, std::span<const switch_entry> table, token_reader reader,
                 const char* extension) {
    parse_loop loop{run, table, reader, extension};
    return loop.run_loop();
}

int parse_string_source(session& run, std::span<const switch_entry> table, const char* text,
                        const char* extension) {
    if (*text == '\0') return 0;
    const char* outer_cursor = run.text_cursor;
    run.text_cursor = text;
    const int result = parse_source(run, table, token_reader::string, extension);
    run.text_cursor = outer_cursor;
    return result;
}

int parse_command_line(session& run, std::span<const switch_entry> table, const char* extension,
                       std::span<const std::string> arguments) {
    run.current_switch = nullptr;
    run.text_cursor = nullptr;

    const std::string config(run.config_string.data(),
                             strnlen(run.config_string.data(), CONFIG_STRING_SIZE - 1));
    if (parse_string_source(run, table, config.c_str(), extension) != 0) {
        con_write(run, "Info: Error in configuration string (");
        con_write(run, config);
        con_write(run, ").");
        return 1;
    }

    run.arguments = arguments.empty() ? arguments : arguments.subspan(1);
    run.next_argument = 0;
    return parse_source(run, table, token_reader::arguments, extension);
}

bool match_switch_name(const char* pattern, const char* text) {
    enum class state { mandatory, optional, optional_failed };
    state mode = state::mandatory;
    for (; *pattern != '\0'; ++pattern) {
        if (*pattern == '[') {
            mode = state::optional;
        } else if (*pattern == ']') {
            mode = state::mandatory;
        } else if (mode != state::optional_failed) {
            if (to_lower_letter(*text) == *pattern) {
                ++text;
            } else if (mode == state::mandatory) {
                return false;
            } else {
                mode = state::optional_failed;
            }
        }
    }
    return *text == '\0';
}

value_handler file_name_handler(std::span<char> name, const char* default_extension) {
    return [name, default_extension](session& run, const char* value) {
        const std::optional<std::string> completed = make_file_name(value, default_extension, *run.kinds);
        if (!completed || completed->size() >= name.size()) {
            cmd_error(run, "File name too long", value);
            return 1;
        }
        completed->copy(name.data(), completed->size());
        name[completed->size()] = '\0';
        return 0;
    };
}

int store_number(session& run, std::uint16_t& target, const char* value) {
    std::uint32_t number = 0;
    if (parse_number(run, number, value) != 0) return 1;
    target = static_cast<std::uint16_t>(number);
    return number > 0xFFFF ? 1 : 0;
}

value_handler number_handler(std::uint16_t& target) {
    return [&target](session& run, const char* value) { return store_number(run, target, value); };
}

}  // namespace cmdline
