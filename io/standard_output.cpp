#include "io/standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace io {

namespace {

// Small writes gather until the buffer is full or the stream is flushed.
constexpr std::size_t BUFFER_SIZE = 1 << 16;

}  // namespace

descriptor_output::descriptor_output(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(BUFFER_SIZE)) {
    setp(buffer_.get(), buffer_.get() + BUFFER_SIZE);
}

descriptor_output::~descriptor_output() { drain(); }

bool descriptor_output::write_all(const char* bytes, std::size_t count) {
    while (count > 0 && error_ == 0) {
        const ssize_t written = ::write(descriptor_, bytes, count);
        if (written < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

bool descriptor_output::drain() {
    const bool written = write_all(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.get(), buffer_.get() + BUFFER_SIZE);
    return written;
}

descriptor_output::int_type descriptor_output::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize descriptor_output::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    // A large piece (a block of the tools' own buffered output) goes out
    // whole after what is gathered, without being copied.
    if (size >= BUFFER_SIZE / 2) {
        if (!drain()) return 0;
        return write_all(text, size) ? count : 0;
    }
    if (size > static_cast<std::size_t>(epptr() - pptr()) && !drain()) return 0;
    traits_type::copy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
}

int descriptor_output::sync() { return drain() ? 0 : -1; }

}  // namespace io
