#include "cmdline/console.h"

#include <new>
#include <string>
#include <utility>

#include "io/visible_text.h"

namespace cmdline {

void flush_pending_output(session& run) {
    if (run.pending_output != nullptr) run.pending_output->flush();
}

void con_write(session& run, std::string_view text) {
    flush_pending_output(run);
    run.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    run.out.flush();
}

void con_write(session& run, const char* text) {
    con_write(run, text != nullptr ? std::string_view(text) : std::string_view());
}

void msg_format(session& run, const char* prefix, const char* format,
                std::initializer_list<const char*> texts) {
    msg_format(run, prefix, format, std::span<const char* const>(texts.begin(), texts.size()));
}

void msg_format(session& run, const char* prefix, const char* format,
                std::span<const char* const> texts) {
    con_write(run, prefix);

    char staging[MSG_BUFFER_SIZE];
    std::size_t staged = 0;
    auto flush_staged = [&] {
        staging[staged] = '\0';
        con_write(run, staging);
        staged = 0;
    };

    auto next_text = texts.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A conversion always ends the staged piece, even an empty one;
            // the text itself goes out whole, with no length limit.
            flush_staged();
            con_write(run, next_text != texts.end() ? *next_text++ : nullptr);
            ++p;
            continue;
        }
        staging[staged++] = *p;
        if (staged == MSG_BUFFER_SIZE - 1) flush_staged();
    }
    if (staged > 0) flush_staged();
    con_write(run, "\n");
}

void err_write(session& run, std::string_view text) {
    flush_pending_output(run);
    run.out.flush();
    if (run.err == nullptr) return;
    run.err->write(text.data(), static_cast<std::streamsize>(text.size()));
    run.err->flush();
}

void end_run(session& run, int status) {
    flush_pending_output(run);
    run.out.flush();
    throw run_end{status};
}

void msg_fatal(session& run, const char* format, std::initializer_list<const char*> texts) {
    msg_format(run, FATAL_PREFIX, format, texts);
    end_run(run, 1);
}

void msg_fatal_file(session& run, const char* message, const char* detail, const char* name) {
    // The name comes from the command line or a command file.
    const std::string shown = io::visible(name != nullptr ? name : "");
    if (detail != nullptr) msg_fatal(run, "%s -- %s \"%s\".", {message, detail, shown.c_str()});
    msg_fatal(run, "%s \"%s\".", {message, shown.c_str()});
}

void* mem_alloc(session& run, std::uint16_t count) {
    // A zero-byte request still gets a block of its own.
    const std::size_t size = count != 0 ? count : 1;
    if (size > run.memory_limit - run.memory_used) mem_exhausted(run);
    try {
        std::unique_ptr<std::byte[]> block(new std::byte[size]);
        run.blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        mem_exhausted(run);
    }
    run.memory_used += size;
    return run.blocks.back().get();
}

void mem_charge(session& run, std::size_t count) {
    if (count > run.memory_limit - run.memory_used) mem_exhausted(run);
    run.memory_used += count;
}

void mem_exhausted(session& run) { msg_fatal(run, "Out of memory."); }

void cmd_error(session& run, const char* message, const char* argument) {
    con_write(run, FATAL_PREFIX);
    con_write(run, message);
    if (argument != nullptr) {
        // The argument is text from the command line, a command file or the
        // environment.
        con_write(run, " \"");
        con_write(run, io::visible(argument));
        con_write(run, "\"");
    }
    con_write(run, ".\n");
}

void page_list(session& run, const char* const* list) {
    if (list == nullptr) return;
    std::size_t line_count = 0;
    for (; *list != nullptr; ++list) {
        if (++line_count > PAGE_LINES) {
            con_write(run, "\n");
            con_write(run, "Hit return for more -> ");
            // One character per pause; the end of input lets the list go on.
            run.in.get();
            con_write(run, "\n\n\n\n\n");
            // The line written right after the pause is not counted.
            line_count = 0;
        }
        con_write(run, *list);
        con_write(run, "\n");
    }
}

}  // namespace cmdline
