// One node of a symbol tree (comtree.h): its key, the value some clients
// keep beside it, and the links and balance the tree maintains.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cmdline {

// A search reads a node at each level, so a node is one cache line: the
// links, the balance and a key of up to 15 characters are read together.
struct alignas(64) sym_node {
    sym_node* left = nullptr;   // smaller keys
    sym_node* right = nullptr;  // larger keys
    std::string key;
    // Only the clients that store values give one; null otherwise.
    std::unique_ptr<const std::string> value;
    // Height of `right` minus height of `left`: -1, 0 or +1.
    std::int8_t balance = 0;
};

}  // namespace cmdline
