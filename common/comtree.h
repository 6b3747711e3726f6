// comtree: the ordered symbol store, a height-balanced (AVL) search tree.
// A node is one block that the client allocates: the fixed fields, then the
// key, then optionally a value string. The tree links nodes and never copies,
// moves or frees them; a tree is a root link the client owns, null when empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/session.h"

namespace common {

struct sym_node {
    sym_node* left = nullptr;   // smaller keys
    sym_node* right = nullptr;  // larger keys
    // Distance from the start of the block to the value string; only the
    // clients that store values read it.
    std::uint8_t value_offset = 0;
    // Height of `right` minus height of `left`: -1, 0 or +1.
    std::int8_t balance = 0;
};

// The key starts right after the fixed fields.
inline constexpr std::size_t SYM_KEY_OFFSET = sizeof(sym_node);

// The code the tree hands to sym_error for a state that cannot occur in a
// correct tree (a key inserted twice, a balance outside -1..+1).
inline constexpr int SYM_INTERNAL_ERROR = 2001;

// Supplied by the program, not by the tree; it must not return.
[[noreturn]] void sym_error(session& run, int code);

// Bytes the key takes in a node: the key and its terminator, rounded up to
// an even count, so that a value stored after it starts on an even offset.
constexpr std::size_t sym_key_area(std::size_t key_length) {
    return (key_length + 2) & ~std::size_t{1};
}

// The longest key of a node that carries a value: the value's offset must
// fit in the 8 bits of `value_offset`.
inline constexpr std::size_t SYM_VALUE_KEY_MAX = ((255 - SYM_KEY_OFFSET) & ~std::size_t{1}) - 1;

// The key and the value of a node, read through the bytes of its block.
const char* sym_key(const sym_node* node);
char* sym_key(sym_node* node);
const char* sym_value(const sym_node* node);

// Allocates a node with mem_alloc and fills it: fields cleared, the key, and
// when `value` is not null the value and `value_offset`. Returns null, having
// allocated nothing, when a node with a value would need a key longer than
// SYM_VALUE_KEY_MAX or when the block would reach 64 KB; the caller reports.
sym_node* sym_make_node(session& run, std::string_view key, const char* value);

// Orders two keys by unsigned bytes, letter case folded when the session's
// sym_ignore_case is set; a key that ends first sorts first.
int sym_compare(const session& run, const char* a, const char* b);

// Links `node` into the tree at `link` (the root link, or a node's `left` or
// `right`) and sets its links and balance. Returns 1 when the subtree at the
// link grew one level taller. The key must not be present yet.
int sym_insert(session& run, sym_node* node, sym_node** link);

// The node whose key compares equal to `key`, or null.
sym_node* sym_find(const session& run, sym_node* root, const char* key);

// Visits every node in ascending key order with its depth: the root gets
// `depth`, each level below one more. The visit must not change the tree.
template <typename Context>
using sym_visit = void (*)(Context& context, const sym_node* node, int depth);

template <typename Context>
void sym_walk(const sym_node* root, sym_visit<Context> visit, Context& context, int depth) {
    if (root == nullptr) return;
    sym_walk(root->left, visit, context, depth + 1);
    visit(context, root, depth);
    sym_walk(root->right, visit, context, depth + 1);
}

}  // namespace common
