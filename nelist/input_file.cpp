/*
 * Gives the listing its bytes from two interchangeable sources, host files through C stdio and
 * byte vectors held in memory. Each reader takes an absolute offset, so no position carries over
 * from one call to the next. A read at or past the end returns 0 or a short count, and -1 is kept
 * for real failures.
 */
#include "nelist/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace nelist {

namespace {

class disk_file : public input_file {
public:
    explicit disk_file(std::FILE* file) : file_(file) {}
    ~disk_file() override { std::fclose(file_); }
    disk_file(const disk_file&) = delete;
    disk_file& operator=(const disk_file&) = delete;

    std::ptrdiff_t read_at(std::uint64_t offset, std::uint8_t* buffer,
                           std::size_t count) override {
        // fseek takes a long, so an offset beyond its range cannot be passed on. It counts as
        // lying past the end, not as a failure.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return 0;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return -1;
        std::size_t got = std::fread(buffer, 1, count, file_);
        // A short count means either the end of the file or an error, and only ferror tells them
        // apart. The error flag is sticky: left set, it would turn a later short read at the end
        // of the file into a failure.
        if (got < count && std::ferror(file_)) {
            std::clearerr(file_);
            return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
    }

    std::int64_t length() override {
        if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
        long end = std::ftell(file_);
        return end < 0 ? -1 : end;
    }

private:
    std::FILE* file_;
};

class disk_file_system : public file_system {
public:
    std::unique_ptr<input_file> open_read(const std::string& name) override {
        std::FILE* file = std::fopen(name.c_str(), "rb");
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
        // Cannot wrap, since the line above turned away offsets at or past the size. With 10
        // bytes, offset 8 and count 4, available is 2 and 2 bytes are copied.
        std::size_t available = bytes_.size() - static_cast<std::size_t>(offset);
        std::size_t got = count < available ? count : available;
        if (got != 0) std::memcpy(buffer, bytes_.data() + offset, got);
        return static_cast<std::ptrdiff_t>(got);
    }

    std::int64_t length() override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    // Borrowed, not copied: the vector must outlive this reader.
    const std::vector<std::uint8_t>& bytes_;
};

}  // namespace

file_system& disk_files() {
    static disk_file_system files;
    return files;
}

void memory_files::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    files_[name] = std::move(bytes);
}

std::unique_ptr<input_file> memory_files::open_read(const std::string& name) {
    auto found = files_.find(name);
    if (found == files_.end()) {
        // Gives callers that print strerror(errno) the same reason a missing host file would.
        errno = ENOENT;
        return nullptr;
    }
    return std::make_unique<memory_file>(found->second);
}

}  // namespace nelist
