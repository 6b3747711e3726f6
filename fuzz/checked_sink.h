// A stream buffer that keeps nothing of what a run writes but checks it as it
// passes: a listing is whole lines of text, so it never holds a NUL byte and,
// when not empty, ends with a line end.
#pragma once

#include <cstddef>
#include <streambuf>

namespace nelist_fuzz {

class checked_sink : public std::streambuf {
public:
    void reset() {
        size_ = 0;
        last_ = '\n';
        has_nul_ = false;
    }
    std::size_t size() const { return size_; }
    bool has_nul() const { return has_nul_; }
    bool ends_in_line_end() const { return size_ == 0 || last_ == '\n'; }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    std::size_t size_ = 0;
    char last_ = '\n';
    bool has_nul_ = false;
};

}  // namespace nelist_fuzz
