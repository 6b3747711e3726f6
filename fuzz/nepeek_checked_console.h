// The console of an in-process nepeek run under a fuzzer: standard output
// and standard error are checked as they pass and kept nowhere. Whatever the
// input, a run ends with status 0 or 1 and writes whole lines of text
// without a NUL byte, whose only control characters are their line ends
// (names show theirs in the caret form); anything else aborts, so that
// libFuzzer keeps the input.
#pragma once

#include <istream>
#include <ostream>

#include "fuzz/checked_sink.h"
#include "nepeek/report.h"

namespace nepeek_fuzz {

// A report holds no tabs.
struct report_sink : nelist_fuzz::checked_sink {
    report_sink() : checked_sink(false) {}
};

// Reports what the run broke, prefixed with the target's name, and aborts.
[[noreturn]] void finding(const char* target, const char* what);

class checked_console {
public:
    explicit checked_console(const char* target) : target_(target) {}
    checked_console(const checked_console&) = delete;
    checked_console& operator=(const checked_console&) = delete;

    // The streams for the next run, emptied.
    nepeek::console start();
    // Checks the streams and the exit status of the run just ended.
    void check(int status);
    // Checks the streams alone, for a run whose result is not an exit status.
    void check_streams();

private:
    const char* target_;
    report_sink out_sink_, err_sink_;
    std::ostream out_{&out_sink_};
    std::ostream err_{&err_sink_};
    std::istream in_{nullptr};
};

}  // namespace nepeek_fuzz
