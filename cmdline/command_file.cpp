#include "cmdline/command_file.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "cmdline/console.h"
#include "cmdline/file_names.h"
#include "cmdline/nesting.h"
#include "io/visible_text.h"

namespace cmdline {

namespace {

// The reading position of the enclosing command file, put back when this
// one is done, so that the outer file resumes where it stopped.
struct saved_command_file {
    session& run;
    command_file_stream* file = run.command_file;
    const char* name = run.command_file_name;
    std::int32_t line_number = run.line_number;
    // Becomes -1 once the failure has been located, so that the enclosing
    // files stay silent.
    std::int32_t error_line = run.error_line;

    ~saved_command_file() {
        run.command_file = file;
        run.command_file_name = name;
        run.line_number = line_number;
        run.error_line = error_line;
    }
};

// "Info: Error [in switch "S"] on line N of file "NAME".\n", the switch and
// the name in their visible form.
void write_file_info(session& run, const char* file_name) {
    con_write(run, "Info: Error");
    if (run.current_switch != nullptr) {
        con_write(run, " in switch \"");
        con_write(run, io::visible(run.current_switch));
        con_write(run, "\"");
    }
    con_write(run, " on line ");
    con_write(run, std::to_string(run.error_line));
    con_write(run, " of file \"");
    con_write(run, io::visible(file_name));
    con_write(run, "\".\n");
}

bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int process_command_file(session& run, std::span<const switch_entry> table, const char* name,
                         const char* extension) {
    const nesting_level level(run);
    if (run.nesting_depth > MAX_NESTING) {
        cmd_error(run, "Command files nested too deeply", nullptr);
        return 1;
    }

    saved_command_file outer{run};
    run.line_number = 1;

    const bool optional = name[0] == '@';
    if (optional) ++name;

    if (*name == '\0') {
        cmd_error(run, "Invalid file name", name);
        return 1;
    }
    const std::optional<std::string> full_name = make_file_name(name, extension, *run.kinds);
    if (!full_name) {
        cmd_error(run, "File name too long", name);
        return 1;
    }

    std::unique_ptr<io::input_file> opened = run.files->open_read(*full_name);
    if (!opened) {
        if (optional) return 0;
        cmd_error(run, "Cannot open command file", full_name->c_str());
        return 1;
    }
    command_file_stream file(std::move(opened));
    run.command_file = &file;
    run.command_file_name = full_name->c_str();

    if (parse_source(run, table, token_reader::command_file, extension) == 0) return 0;
    if (run.error_line > 0) write_file_info(run, full_name->c_str());
    outer.error_line = -1;
    return 1;
}

token_status command_file_reader(session& run, token_buffer& buffer) {
    if (run.command_file == nullptr) {
        buffer[0] = '\0';
        return token_status::end;
    }
    for (;;) {
        std::size_t count = 0;
        std::size_t comment_count = 0;
        bool at_end = false;

        for (;;) {
            const int c = run.command_file->next_byte();
            if (c < 0) {
                if (c == -2) {
                    cmd_error(run, "Error reading from command file", run.command_file_name);
                    end_run(run, 1);
                }
                at_end = true;
                break;
            }
            if (c == '\n' && run.line_number < std::numeric_limits<std::int32_t>::max()) {
                ++run.line_number;
            }
            if (count == TOKEN_MAX) {
                buffer[TOKEN_MAX] = '\0';
                cmd_error(run, "Command too long", buffer.data());
                end_run(run, 1);
            }
            if (count == 0) run.error_line = run.line_number;
            buffer[count++] = static_cast<char>(c);

            // Blanks before a token are not part of it and do not count.
            if (is_white_space(c) && c != '\n' && count == 1) {
                count = 0;
                continue;
            }
            if (comment_count > 0) {
                if (c == '\n') break;
                ++comment_count;
                continue;
            }
            if (is_white_space(c)) break;
            if (c == '!') comment_count = 1;
        }

        // Drop the comment and, unless the file ended, the character that
        // ended the token.
        const std::size_t length = count - comment_count - (at_end ? 0 : 1);
        buffer[length] = '\0';
        if (length > 0) return token_status::token;
        if (at_end) return token_status::end;
    }
}

}  // namespace cmdline
