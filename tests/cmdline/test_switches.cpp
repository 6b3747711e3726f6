/*
 * Supplies the switch table and fixtures with which command line parses are tested. parse() hands
 * the table to parse_command_line, the handlers called from there append to the handler_log, and
 * parse() then gathers log, output and result into one parse_outcome that a test can compare. The
 * handlers hold a reference to the log, so it must outlive the table. source_files also changes
 * the working directory of the whole process, which TearDown has to restore.
 */
#include "test_switches.h"

#include <unistd.h>

#include <fstream>

#include "cmdline/command_file.h"
#include "cmdline/console.h"
#include "cmdline/token_sources.h"

using cmdline::session;
using cmdline::switch_entry;

namespace {

cmdline::no_value_handler record_flag(handler_log& log, std::string label) {
    return [&log, label](session&) {
        log.calls.push_back(label);
        return 0;
    };
}

cmdline::value_pair_handler record_pair(handler_log& log, std::string label) {
    return [&log, label](session&, const char* value1, const char* value2) {
        log.calls.push_back(label + "=" + value1 + "," + value2);
        return 0;
    };
}

// Logs nothing, so a refused value shows only in the output and the returned 1.
int refuse_value(session& run, const char* value) {
    cmdline::cmd_error(run, "Value refused", value);
    return 1;
}

// Takes every token up to one that begins with '-', which it leaves for the
// parse.
cmdline::self_read_handler read_script(handler_log& log, std::string label) {
    return [&log, label](session& run, cmdline::token_reader reader, cmdline::token_buffer& buffer) {
        std::string words;
        for (;;) {
            // A failed read returns before the log is touched, so it records no call. The tokens
            // a, b and -x record "script=a b" and leave -x in the buffer.
            const cmdline::token_status status = cmdline::read_token(run, reader, buffer);
            if (status == cmdline::token_status::failed) return 1;
            if (status == cmdline::token_status::end || buffer[0] == '-') break;
            if (!words.empty()) words += ' ';
            words += buffer.data();
        }
        log.calls.push_back(label + "=" + words);
        return 0;
    };
}

}  // namespace

cmdline::value_handler record_value(handler_log& log, std::string label) {
    return [&log, label](session&, const char* value) {
        log.calls.push_back(label + "=" + value);
        return 0;
    };
}

std::vector<switch_entry> test_switch_table(handler_log& log) {
    return {
        cmdline::positional_slot{1, record_value(log, "file")},
        cmdline::no_value_switch{"impmake", record_flag(log, "impmake")},
        cmdline::list_switch{"import", record_value(log, "import")},
        cmdline::one_value_switch{"out[put]", record_value(log, "out")},
        cmdline::two_value_switch{"def[ine]", record_pair(log, "define")},
        cmdline::self_read_switch{"script", read_script(log, "script")},
        cmdline::one_value_switch{"refuse", refuse_value},
    };
}

void PrintTo(const parse_outcome& outcome, std::ostream* os) {
    *os << "output " << ::testing::PrintToString(outcome.output) << ", calls {";
    for (const std::string& call : outcome.calls) *os << ::testing::PrintToString(call) << " ";
    *os << "}, " << (outcome.run_ended ? "run ended with " : "result ") << outcome.result;
}

parse_outcome parsed(std::string output, std::vector<std::string> calls, int result) {
    return {std::move(output), std::move(calls), result, false};
}

parse_outcome ended(std::string output, std::vector<std::string> calls) {
    return {std::move(output), std::move(calls), 1, true};
}

switch_parser::switch_parser() {
    // The map is searched at each call, so a test can fill `environment` after the fixture is
    // built.
    console.run.environment = [this](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
}

parse_outcome switch_parser::parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "prog");
    parse_outcome outcome;
    // A status comes back only when the run ended inside the parse. The assignment in the lambda
    // was then never completed, so the status takes its place below.
    const std::optional<int> status = end_status([&] {
        outcome.result = cmdline::parse_command_line(console.run, table, cmdline::CMD_FILE_EXT, arguments);
    });
    if (status) {
        outcome.result = *status;
        outcome.run_ended = true;
    }
    outcome.output = console.output();
    // The log isn't cleared here: a second parse in the same test also reports the calls of the
    // first.
    outcome.calls = log.calls;
    return outcome;
}

void switch_parser::set_config_string(const std::string& text) {
    auto& config = console.run.config_string;
    // std::string::copy writes no closing null. Filling with zeros and copying at most size - 1
    // characters ends the text, cuts one that is too long, and leaves nothing of an earlier,
    // longer one.
    config.fill('\0');
    text.copy(config.data(), config.size() - 1);
}

void source_files::SetUp() {
    // The counter tells apart the tests of one process, the process id those of different
    // processes.
    static int directories_made = 0;
    directory_ = std::filesystem::temp_directory_path() /
                 ("common-tests-" + std::to_string(getpid()) + "-" + std::to_string(++directories_made));
    std::filesystem::create_directories(directory_);
    // Must be read before the change below, or TearDown would return to the directory it is about
    // to delete.
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
}

void source_files::TearDown() {
    // Leaves the temporary directory first, so that the process isn't standing in it when it is
    // removed.
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
}

void source_files::write_file(const std::string& name, const std::string& content) {
    // A relative name lands in the directory that SetUp made current. Binary mode keeps line ends
    // as given, and the file is closed on return, ready for a parse to read.
    std::ofstream file(name, std::ios::binary);
    file << content;
}
