#include "cmdline/token_sources.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cmdline/command_file.h"
#include "cmdline/console.h"

namespace cmdline {

namespace {

// Stores `token` in the buffer when it has at most `limit` characters, or
// refuses it with "Command too long" and its first TOKEN_MAX characters, as
// a command file does.
token_status deliver(session& run, std::string_view token, token_buffer& buffer, std::size_t limit) {
    const std::size_t kept = std::min(token.size(), token.size() <= limit ? limit : TOKEN_MAX);
    std::memcpy(buffer.data(), token.data(), kept);
    buffer[kept] = '\0';
    if (token.size() <= limit) return token_status::token;
    cmd_error(run, "Command too long", buffer.data());
    buffer[0] = '\0';
    return token_status::failed;
}

}  // namespace

token_status read_token(session& run, token_reader reader, token_buffer& buffer, std::size_t limit) {
    switch (reader) {
    case token_reader::arguments: return argument_reader(run, buffer, limit);
    case token_reader::string: return string_reader(run, buffer);
    case token_reader::command_file: return command_file_reader(run, buffer);
    }
    buffer[0] = '\0';
    return token_status::end;
}

token_status argument_reader(session& run, token_buffer& buffer, std::size_t limit) {
    if (run.next_argument >= run.arguments.size()) {
        buffer[0] = '\0';
        return token_status::end;
    }
    const std::string& argument = run.arguments[run.next_argument++];
    // An argument is a C string to the program that received it.
    return deliver(run, std::string_view(argument.c_str()), buffer, std::min(limit, ARGUMENT_MAX));
}

token_status string_reader(session& run, token_buffer& buffer) {
    const char* p = run.text_cursor;
    if (p == nullptr) {
        buffer[0] = '\0';
        return token_status::end;
    }
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p != '\0' && *p != ' ') ++p;
    run.text_cursor = p;
    if (p == start) {
        buffer[0] = '\0';
        return token_status::end;
    }
    return deliver(run, std::string_view(start, static_cast<std::size_t>(p - start)), buffer, TOKEN_MAX);
}

}  // namespace cmdline
