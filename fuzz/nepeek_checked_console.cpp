/*
 * Reuses one set of streams and sinks across fuzz inputs and turns broken output rules into a
 * crash the fuzzer can record. Call start() before each run, since sinks and stream states
 * otherwise carry over, then check() with its exit status. The first failed test aborts, so later
 * ones go unreported.
 */
#include "fuzz/nepeek_checked_console.h"

#include <cstdio>
#include <cstdlib>

namespace nepeek_fuzz {

namespace {

void check_sink(const char* target, const report_sink& sink, const char* nul, const char* partial,
                const char* control) {
    if (sink.has_nul()) finding(target, nul);
    if (!sink.ends_in_line_end()) finding(target, partial);
    if (sink.has_control()) finding(target, control);
}

}  // namespace

void finding(const char* target, const char* what) {
    std::fprintf(stderr, "%s fuzzer: %s\n", target, what);
    std::abort();
}

nepeek::console checked_console::start() {
    out_sink_.reset();
    err_sink_.reset();
    // Error bits are sticky: left set, they would make check_streams() blame this run for an
    // earlier one.
    out_.clear();
    err_.clear();
    // The pause of a paged list reads standard input, which holds nothing.
    in_.clear();
    return {out_, err_, in_};
}

void checked_console::check(int status) {
    if (status != 0 && status != 1) finding(target_, "exit status other than 0 or 1");
    check_streams();
}

void checked_console::check_streams() {
    // Tested first because a bad stream drops further writes, which could leave a cut line in the
    // sink and hide the real cause.
    if (!out_.good() || !err_.good()) finding(target_, "a stream went bad");
    check_sink(target_, out_sink_, "NUL byte on standard output", "standard output ends inside a line",
               "control character on standard output");
    check_sink(target_, err_sink_, "NUL byte on standard error", "standard error ends inside a line",
               "control character on standard error");
}

}  // namespace nepeek_fuzz
