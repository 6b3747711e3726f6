// What one in-process run of a tool printed, and its exit status: the whole
// of the behaviour a test of that run compares.
#pragma once

#include <ostream>
#include <string>

namespace tool_test {

struct run_result {
    std::string out;
    std::string err;
    int status = -1;

    bool operator==(const run_result&) const = default;
};

inline void PrintTo(const run_result& r, std::ostream* os) {
    *os << "\n--- status " << r.status << "\n--- stdout\n" << r.out << "--- stderr\n" << r.err << "---";
}

}  // namespace tool_test
