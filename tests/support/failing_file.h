// A file held in memory whose reads fail with an I/O error when they touch
// any byte from `failing_from` up to (not including) `failing_to`, so that a
// test can make the system fail a read at a chosen table.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "io/input_file.h"

namespace tool_test {

inline constexpr std::uint64_t NOWHERE = std::numeric_limits<std::uint64_t>::max();

class failing_file : public io::input_file {
public:
    explicit failing_file(std::vector<std::uint8_t> image, std::uint64_t failing_from = NOWHERE,
                          std::uint64_t failing_to = NOWHERE)
        : image_(std::move(image)), failing_from_(failing_from), failing_to_(failing_to) {}

    std::ptrdiff_t read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
        if (offset < failing_to_ && offset + count > failing_from_) {
            errno = EIO;
            return -1;
        }
        if (offset >= image_.size()) return 0;
        const std::size_t got = std::min<std::size_t>(count, image_.size() - static_cast<std::size_t>(offset));
        std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(offset), got, buffer);
        return static_cast<std::ptrdiff_t>(got);
    }
    std::int64_t length() override { return static_cast<std::int64_t>(image_.size()); }

private:
    std::vector<std::uint8_t> image_;
    std::uint64_t failing_from_;
    std::uint64_t failing_to_;
};

// Every name opens the same image, whose reads fail at the byte `failing_at`.
class failing_files : public io::file_system {
public:
    failing_files(std::vector<std::uint8_t> image, std::uint64_t failing_at)
        : image_(std::move(image)), failing_at_(failing_at) {}
    std::unique_ptr<io::input_file> open_read(const std::string&) override {
        return std::make_unique<failing_file>(image_, failing_at_, failing_at_ + 1);
    }

private:
    std::vector<std::uint8_t> image_;
    std::uint64_t failing_at_;
};

}  // namespace tool_test
