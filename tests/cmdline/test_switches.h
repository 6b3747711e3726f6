// A switch table whose handlers record their calls, one of each kind, and
// a fixture that parses command lines with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cmdline/comcmdl.h"
#include "console_capture.h"

// Each handler appends "<label>" or "<label>=<values>" to the log it was
// made for.
struct handler_log {
    std::vector<std::string> calls;
};

// Rows: a positional slot "file" (one argument); "impmake" (no value);
// "import" (a list); "out[put]" (one value); "def[ine]" (two values);
// "script" (reads its own values up to the next '-' token); "refuse" (one
// value, always refused with "Value refused").
std::vector<cmdline::switch_entry> test_switch_table(handler_log& log);

// A value handler that records into `log` under `label`.
cmdline::value_handler record_value(handler_log& log, std::string label);

// What a parse left: its output, the handler calls, and its result (or the
// status the run ended with, when it ended inside the parse).
struct parse_outcome {
    std::string output;
    std::vector<std::string> calls;
    int result = 0;
    bool run_ended = false;

    bool operator==(const parse_outcome&) const = default;
};

void PrintTo(const parse_outcome& outcome, std::ostream* os);

// The outcome of a parse that ends normally.
parse_outcome parsed(std::string output, std::vector<std::string> calls, int result);
// The outcome of a parse that ended the run with status 1.
parse_outcome ended(std::string output, std::vector<std::string> calls = {});

class switch_parser : public ::testing::Test {
protected:
    switch_parser();

    // Parses the command line "prog" + `arguments` with `table`.
    parse_outcome parse(std::vector<std::string> arguments);

    void set_config_string(const std::string& text);

    console_capture console;
    handler_log log;
    std::vector<cmdline::switch_entry> table = test_switch_table(log);
    std::map<std::string, std::string> environment;
};

// A switch_parser that runs in a fresh temporary directory of its own, for
// command files named relative to it.
class source_files : public switch_parser {
protected:
    void SetUp() override;
    void TearDown() override;

    void write_file(const std::string& name, const std::string& content);

private:
    std::filesystem::path previous_directory_;
    std::filesystem::path directory_;
};
