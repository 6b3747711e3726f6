/*
 * Builds symbol nodes as single blocks and keeps them in a height-balanced tree for lookup by key.
 * sym_make_node lays out a block; sym_insert then walks down by sym_compare, hangs the node on an
 * empty link and, as its recursion returns, updates the balances and rotates where one side has
 * become two levels taller. sym_find goes down by the same comparison, so the session's
 * sym_ignore_case must not change while a tree is in use, or a key that is present can be missed.
 */
#include "common/comtree.h"

#include <cstring>
#include <new>

#include "common/console.h"
#include "common/letter_case.h"

namespace common {

namespace {

const std::byte* block_of(const sym_node* node) { return reinterpret_cast<const std::byte*>(node); }
std::byte* block_of(sym_node* node) { return reinterpret_cast<std::byte*>(node); }

// The left subtree of the node at `link` has grown two levels taller than
// its right one: rotate once (outer growth) or twice (inner growth).
void rebalance_left(session& run, sym_node** link) {
    sym_node* top = *link;
    sym_node* left = top->left;
    // After this single rotation the subtree has the height it had before the insertion, as it
    // also has after the double one, so sym_insert can report no growth to the levels above.
    if (left->balance == -1) {
        top->left = left->right;
        left->right = top;
        top->balance = 0;
        left->balance = 0;
        *link = left;
        return;
    }
    sym_node* middle = left->right;
    if (middle == nullptr) sym_error(run, SYM_INTERNAL_ERROR);
    left->right = middle->left;
    middle->left = left;
    top->left = middle->right;
    middle->right = top;
    // The middle node's subtrees are split between the two. With its balance at -1, the shorter
    // right one goes to `top`, which becomes +1, and `left` gets 0; a middle node just inserted
    // has 0 and leaves both at 0.
    top->balance = middle->balance == -1 ? 1 : 0;
    left->balance = middle->balance == 1 ? -1 : 0;
    middle->balance = 0;
    *link = middle;
}

// The mirror image of rebalance_left.
void rebalance_right(session& run, sym_node** link) {
    sym_node* top = *link;
    sym_node* right = top->right;
    if (right->balance == 1) {
        top->right = right->left;
        right->left = top;
        top->balance = 0;
        right->balance = 0;
        *link = right;
        return;
    }
    sym_node* middle = right->left;
    if (middle == nullptr) sym_error(run, SYM_INTERNAL_ERROR);
    right->left = middle->right;
    middle->right = right;
    top->right = middle->left;
    middle->left = top;
    top->balance = middle->balance == 1 ? -1 : 0;
    right->balance = middle->balance == -1 ? 1 : 0;
    middle->balance = 0;
    *link = middle;
}

}  // namespace

const char* sym_key(const sym_node* node) {
    return reinterpret_cast<const char*>(block_of(node) + SYM_KEY_OFFSET);
}

char* sym_key(sym_node* node) { return reinterpret_cast<char*>(block_of(node) + SYM_KEY_OFFSET); }

const char* sym_value(const sym_node* node) {
    return reinterpret_cast<const char*>(block_of(node) + node->value_offset);
}

sym_node* sym_make_node(session& run, std::string_view key, const char* value) {
    const std::size_t key_area = sym_key_area(key.size());
    std::size_t size = SYM_KEY_OFFSET + key_area;
    std::size_t value_length = 0;
    if (value != nullptr) {
        // With a 24-byte sym_node, a 229-character key takes 230 bytes and puts the value at 254;
        // one character more would need 256, which value_offset cannot hold.
        if (key.size() > SYM_VALUE_KEY_MAX) return nullptr;
        value_length = std::strlen(value);
        size += value_length + 1;
    }
    if (size > 0xFFFF) return nullptr;

    void* block = mem_alloc(run, static_cast<std::uint16_t>(size));
    // The key is copied without a terminator; the zero byte after it comes from this fill.
    std::memset(block, 0, size);
    sym_node* node = new (block) sym_node{};
    char* key_bytes = sym_key(node);
    std::memcpy(key_bytes, key.data(), key.size());
    if (value != nullptr) {
        node->value_offset = static_cast<std::uint8_t>(SYM_KEY_OFFSET + key_area);
        std::memcpy(block_of(node) + node->value_offset, value, value_length + 1);
    }
    return node;
}

int sym_compare(const session& run, const char* a, const char* b) {
    // Keys in one tree share long prefixes ("KERNEL.1", "KERNEL.2", ...), so
    // equal bytes are passed over first and only a differing pair is folded.
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (*a == '\0') return 0;
            continue;
        }
        // Bytes compare as unsigned, so 0x80 and above sort after ASCII. Where "AB" ends against
        // "ABC", 0 is below the letter and gives -1.
        const auto ca = static_cast<unsigned char>(run.sym_ignore_case ? to_lower_letter(*a) : *a);
        const auto cb = static_cast<unsigned char>(run.sym_ignore_case ? to_lower_letter(*b) : *b);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int sym_insert(session& run, sym_node* node, sym_node** link) {
    sym_node* top = *link;
    if (top == nullptr) {
        node->left = nullptr;
        node->right = nullptr;
        node->balance = 0;
        *link = node;
        return 1;
    }

    const int order = sym_compare(run, sym_key(node), sym_key(top));
    if (order == 0) sym_error(run, SYM_INTERNAL_ERROR);

    if (order < 0) {
        // The address of the child link is passed down, so a rotation below replaces this node's
        // own pointer.
        if (sym_insert(run, node, &top->left) == 0) return 0;
        switch (top->balance) {
        case 1: top->balance = 0; return 0;
        case 0: top->balance = -1; return 1;
        case -1: rebalance_left(run, link); return 0;
        default: sym_error(run, SYM_INTERNAL_ERROR);
        }
    }
    if (sym_insert(run, node, &top->right) == 0) return 0;
    switch (top->balance) {
    case -1: top->balance = 0; return 0;
    case 0: top->balance = 1; return 1;
    case 1: rebalance_right(run, link); return 0;
    default: sym_error(run, SYM_INTERNAL_ERROR);
    }
}

sym_node* sym_find(const session& run, sym_node* root, const char* key) {
    while (root != nullptr) {
        const int order = sym_compare(run, key, sym_key(root));
        if (order == 0) return root;
        root = order < 0 ? root->left : root->right;
    }
    return nullptr;
}

}  // namespace common
