// A stream buffer that keeps nothing of what a run writes but checks it as it
// passes: a run writes whole lines of text, so it never holds a NUL byte and,
// when not empty, ends with a line end; names show their control characters
// in the caret form, so the only control characters are line ends (and, in a
// listing, the tabs between fields).
#pragma once

#include <cstddef>
#include <streambuf>

namespace nelist_fuzz {

class checked_sink : public std::streambuf {
public:
    explicit checked_sink(bool tabs_allowed) : tabs_allowed_(tabs_allowed) {}
    void reset() {
        size_ = 0;
        last_ = '\n';
        has_nul_ = false;
        has_control_ = false;
    }
    std::size_t size() const { return size_; }
    bool has_nul() const { return has_nul_; }
    // A control character other than a line end (or an allowed tab).
    bool has_control() const { return has_control_; }
    bool ends_in_line_end() const { return size_ == 0 || last_ == '\n'; }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    std::size_t size_ = 0;
    char last_ = '\n';
    bool has_nul_ = false;
    bool has_control_ = false;
    bool tabs_allowed_;
};

}  // namespace nelist_fuzz
