// A table of the executable as it was read, with its state, so that each
// tool decides what a damaged table means to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

// Leaves the bytes of a new buffer as they are: a block is read into as soon
// as it is made, and only the bytes past the file's end are set to zero.
template <class T>
struct uninitialized_allocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = uninitialized_allocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The bytes of a block read from the file.
using byte_buffer = std::vector<std::uint8_t, uninitialized_allocator<std::uint8_t>>;

// How much of a table the file gave.
enum class table_state {
    whole,        // every byte the header places in the file was read
    cut_short,    // the file ends inside the table, at `cut_at`
    absent,       // the header gives the table no bytes
    too_large,    // the header sizes it at 64 KB or more; nothing was read
    read_failed,  // the system failed to read it (`error`)
};

// A table's bytes as read, with their state.
struct table_bytes {
    // As many bytes as the table's extent; those the file does not hold are
    // zero. Empty when absent or too large.
    byte_buffer bytes;
    std::size_t held = 0;  // how many of them the file holds
    table_state state = table_state::absent;
    std::uint64_t file_offset = 0;
    std::uint64_t cut_at = 0;  // the file's end, for cut_short
    int error = 0;             // errno, for read_failed

    byte_view view() const { return byte_view(bytes.data(), bytes.size()); }
    // The bytes the file holds, without the zeros past its end.
    byte_view held_view() const { return byte_view(bytes.data(), held); }
    bool is_whole() const { return state == table_state::whole || state == table_state::absent; }
};

}  // namespace ne
