// A session over string streams, so that a test sees everything a run
// writes and scripts what it reads.
#pragma once

#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cmdline/session.h"

struct console_capture {
    std::ostringstream out;
    std::istringstream in;
    cmdline::session run{out, in};

    std::string output() const { return out.str(); }
};

// The status a run_end carried out of `body`, or none when the body returned.
template <typename Body>
std::optional<int> end_status(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const cmdline::run_end& end) {
        return end.status;
    }
}

// An output buffer that keeps what was written between two flushes as one
// piece, so a test sees how a message was cut into writes.
class piece_recorder : public std::streambuf {
public:
    std::vector<std::string> pieces;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    int sync() override {
        pieces.push_back(pending_);
        pending_.clear();
        return 0;
    }

private:
    std::string pending_;
};
