// A read-only view over bytes already read from a file. Every access is
// bounds-checked: a read that would leave the view yields nothing instead of
// touching memory past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ne {

// Bytes held elsewhere, which must outlive the view, and checked reads of them.
class byte_view {
public:
    // Over no bytes, a pointer and a size, a span or a vector.
    constexpr byte_view() = default;
    constexpr byte_view(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    constexpr byte_view(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    byte_view(const std::vector<std::uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    // The number of bytes, whether there are none, and where they start.
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const std::uint8_t* data() const { return data_; }

    // True when `length` bytes starting at `offset` lie inside the view.
    constexpr bool contains(std::size_t offset, std::size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // The byte, or little-endian word or double word, at `offset`; none past the view.
    std::optional<std::uint8_t> u8(std::size_t offset) const {
        if (!contains(offset, 1)) return std::nullopt;
        return data_[offset];
    }
    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!contains(offset, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!contains(offset, 4)) return std::nullopt;
        return static_cast<std::uint32_t>(data_[offset]) |
               static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
               static_cast<std::uint32_t>(data_[offset + 2]) << 16 |
               static_cast<std::uint32_t>(data_[offset + 3]) << 24;
    }

    // The `length` bytes at `offset`; none unless all of them lie inside the view.
    std::optional<byte_view> slice(std::size_t offset, std::size_t length) const {
        if (!contains(offset, length)) return std::nullopt;
        return byte_view(data_ + offset, length);
    }

    // The bytes from `offset` to the end (empty when `offset` is past it).
    byte_view tail(std::size_t offset) const {
        if (offset >= size_) return {};
        return byte_view(data_ + offset, size_ - offset);
    }

    // The bytes as characters, for names and texts.
    std::string_view chars() const {
        return {reinterpret_cast<const char*>(data_), size_};
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace ne
