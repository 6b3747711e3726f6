/*
 * Serves reads by absolute offset, from disk files and from byte vectors held in memory, behind
 * one interface. A disk file keeps a single window of its bytes: small reads are copied out of it,
 * a miss refills it from the requested offset, and large reads go past it. Each trip to the stream
 * seeks first, so neither length() nor an earlier read can upset a later one. In-memory files hold
 * only a reference to bytes owned by their memory_files, which must therefore outlive them. Failed
 * opens give null and leave the reason in errno.
 */
#include "io/input_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "io/standard_input.h"

namespace io {

namespace {

// Tables such as the resident names are read a few bytes at a time, so reads
// are served from one window of the file; only a read that misses it costs a
// seek and a read of the file, and large blocks bypass it.
class disk_file : public input_file {
public:
    // Takes ownership of the stream, which the destructor closes.
    explicit disk_file(std::FILE* file) : file_(file), window_(WINDOW_SIZE) {
        std::setvbuf(file_, nullptr, _IONBF, 0);  // the window is the only buffer
    }
    ~disk_file() override { std::fclose(file_); }
    disk_file(const disk_file&) = delete;
    disk_file& operator=(const disk_file&) = delete;

    std::ptrdiff_t read_at(std::uint64_t offset, std::uint8_t* buffer,
                           std::size_t count) override {
        // From 16384 bytes up, half the window, the caller's buffer is filled directly and the
        // window keeps what it had.
        if (count >= WINDOW_SIZE / 2) return read_file(offset, buffer, count);
        // A window starting at 1000 with 32768 bytes ends at 33768. A read of 100 bytes at 33700
        // would need 32800 bytes from its start, so the window is refilled from 33700 and the read
        // is then served whole.
        if (!in_window(offset, count)) {
            std::ptrdiff_t got = read_file(offset, window_.data(), WINDOW_SIZE);
            if (got < 0) {
                // The failed read may have overwritten part of the window, so its old start and
                // length no longer describe what it holds.
                window_filled_ = false;
                return -1;
            }
            window_filled_ = true;
            window_start_ = offset;
            window_length_ = static_cast<std::size_t>(got);
        }
        std::size_t skip = static_cast<std::size_t>(offset - window_start_);
        // Near the end of the file fewer bytes remain than were asked for: with 500 bytes in the
        // window, a read of 16 at offset 490 returns 10.
        std::size_t got = std::min(count, window_length_ - skip);
        if (got != 0) std::memcpy(buffer, window_.data() + skip, got);
        return static_cast<std::ptrdiff_t>(got);
    }

    std::int64_t length() override {
        if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
        long end = std::ftell(file_);
        return end < 0 ? -1 : end;
    }

private:
    static constexpr std::size_t WINDOW_SIZE = 1 << 15;

    // True when the window holds the bytes, or holds the end of the file
    // and the read starts inside it.
    bool in_window(std::uint64_t offset, std::size_t count) const {
        // The offset is compared with the start first, since the unsigned subtraction would wrap
        // for an earlier one.
        if (!window_filled_ || offset < window_start_ || offset - window_start_ > window_length_) {
            return false;
        }
        std::uint64_t skip = offset - window_start_;
        // A window that was not filled completely stopped at the end of the file, so a second read
        // could add nothing to it.
        return skip + count <= window_length_ || window_length_ < WINDOW_SIZE;
    }

    std::ptrdiff_t read_file(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) {
        // fseek takes a long, so an offset it cannot express is answered as one past the end of
        // the file, not as an error.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return 0;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return -1;
        std::size_t got = std::fread(buffer, 1, count, file_);
        // A short count means either the end of the file or a failure, and only ferror tells them
        // apart. The flag is cleared because fseek leaves it set, and a later short read at the
        // end would then look like a failure.
        if (got < count && std::ferror(file_)) {
            std::clearerr(file_);
            return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    }

    std::FILE* file_;
    std::vector<std::uint8_t> window_;
    bool window_filled_ = false;
    std::uint64_t window_start_ = 0;
    std::size_t window_length_ = 0;
};

class disk_file_system : public file_system {
public:
    std::unique_ptr<input_file> open_read(const std::string& name) override {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file) return nullptr;
        return std::make_unique<disk_file>(file);
    }
    std::unique_ptr<input_file> open_standard_input() override {
        std::FILE* file = open_as_regular_file(STDIN_FILENO);
        if (!file) return nullptr;
        return std::make_unique<disk_file>(file);
    }
};

class memory_file : public input_file {
public:
    explicit memory_file(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::ptrdiff_t read_at(std::uint64_t offset, std::uint8_t* buffer,
                           std::size_t count) override {
        if (offset >= bytes_.size()) return 0;
        std::size_t available = bytes_.size() - static_cast<std::size_t>(offset);
        std::size_t got = count < available ? count : available;
        if (got != 0) std::memcpy(buffer, bytes_.data() + offset, got);
        return static_cast<std::ptrdiff_t>(got);
    }

    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    // Refers to the owner's bytes without copying them, so replacing or removing them there
    // affects a file that is still open.
    const std::vector<std::uint8_t>& bytes_;
};

}  // namespace

std::unique_ptr<input_file> file_system::open_standard_input() {
    errno = EBADF;
    return nullptr;
}

file_system& disk_files() {
    static disk_file_system files;
    return files;
}

void memory_files::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    files_[name] = std::move(bytes);
}

void memory_files::set_standard_input(std::vector<std::uint8_t> bytes) { standard_input_ = std::move(bytes); }

void memory_files::set_standard_input_error(int error) {
    // The bytes must go, because open_standard_input() looks for them first and reports the error
    // only when there are none.
    standard_input_.reset();
    standard_input_error_ = error;
}

std::unique_ptr<input_file> memory_files::open_standard_input() {
    if (!standard_input_) {
        errno = standard_input_error_;
        return nullptr;
    }
    return std::make_unique<memory_file>(*standard_input_);
}

std::unique_ptr<input_file> memory_files::open_read(const std::string& name) {
    auto found = files_.find(name);
    if (found == files_.end()) {
        // The same errno that the host gives for a missing file.
        errno = ENOENT;
        return nullptr;
    }
    return std::make_unique<memory_file>(found->second);
}

}  // namespace io
