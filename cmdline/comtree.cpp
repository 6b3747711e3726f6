/*
 * Builds and searches height-balanced trees whose nodes live in run.sym_nodes and are joined
 * through their left and right links. A client makes a node first, then passes it to sym_insert,
 * which descends recursively by sym_compare and, on the way back up, corrects each balance and
 * rotates where one side became two levels taller. A balance is the right height minus the left
 * height, so -1 leans left and 1 leans right. Insertion and sym_find must order keys alike, so
 * run.sym_ignore_case has to keep its value while a tree is in use.
 */
#include "cmdline/comtree.h"

#include <memory>
#include <new>
#include <optional>

#include "cmdline/console.h"
#include "cmdline/letter_case.h"

namespace cmdline {

namespace {

std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The node and its texts are counted before it is made, so a run that has
// no room for them ends without it.
sym_node& add_node(session& run, std::string_view key, std::optional<std::string_view> value) {
    key = up_to_nul(key);
    if (value) value = up_to_nul(*value);
    // The cut at the first NUL comes before this, so only stored characters count, plus one
    // terminator for each text: key "AB" with value "xyz" charges sizeof(sym_node) + 3 + 4.
    mem_charge(run, sizeof(sym_node) + key.size() + 1 + (value ? value->size() + 1 : 0));
    try {
        sym_node& node = run.sym_nodes.emplace_back();
        node.key = key;
        if (value) node.value = std::make_unique<const std::string>(*value);
        return node;
    } catch (const std::bad_alloc&) {
        mem_exhausted(run);
    }
}

// The left subtree of the node at `link` has grown two levels taller than
// its right one: rotate once (outer growth) or twice (inner growth).
void rebalance_left(session& run, sym_node** link) {
    sym_node* top = *link;
    sym_node* left = top->left;
    if (left->balance == -1) {
        top->left = left->right;
        left->right = top;
        top->balance = 0;
        left->balance = 0;
        *link = left;
        return;
    }
    // Inner growth: inserting 3, 1, 2 gives top 3, left 1 and middle 2, and middle rises to be the
    // parent of both.
    sym_node* middle = left->right;
    if (middle == nullptr) sym_error(run, SYM_INTERNAL_ERROR);
    left->right = middle->left;
    middle->left = left;
    top->left = middle->right;
    middle->right = top;
    // The subtree that middle hands over on its shorter side leaves its new parent leaning the
    // other way. With middle at -1, top receives the shorter one and becomes 1; with middle at 0,
    // both end level. These reads must precede the reset of middle->balance.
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

sym_node& sym_make_node(session& run, std::string_view key) { return add_node(run, key, std::nullopt); }

sym_node& sym_make_node(session& run, std::string_view key, std::string_view value) {
    return add_node(run, key, value);
}

int sym_compare(const session& run, const char* a, const char* b) {
    // Keys in one tree share long prefixes ("KERNEL.1", "KERNEL.2", ...), so
    // equal bytes are passed over first and only a differing pair is folded.
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (*a == '\0') return 0;
            continue;
        }
        // Without the unsigned cast, bytes above 0x7F would sort before the letters wherever char
        // is signed. A pair equal after folding, such as 'A' and 'a', lets the loop go on.
        const auto ca = static_cast<unsigned char>(run.sym_ignore_case ? to_lower_letter(*a) : *a);
        const auto cb = static_cast<unsigned char>(run.sym_ignore_case ? to_lower_letter(*b) : *b);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int sym_insert(session& run, sym_node& node, sym_node** link) {
    sym_node* top = *link;
    if (top == nullptr) {
        node.left = nullptr;
        node.right = nullptr;
        node.balance = 0;
        *link = &node;
        return 1;
    }

    const int order = sym_compare(run, node.key.c_str(), top->key.c_str());
    if (order == 0) sym_error(run, SYM_INTERNAL_ERROR);

    if (order < 0) {
        // A result of 0 means this subtree kept its height, so no balance further up may change.
        if (sym_insert(run, node, &top->left) == 0) return 0;
        switch (top->balance) {
        case 1: top->balance = 0; return 0;
        case 0: top->balance = -1; return 1;
        // The rotation brings the subtree back to its height before the insertion, hence 0
        // although a node was added.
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
        const int order = sym_compare(run, key, root->key.c_str());
        if (order == 0) return root;
        root = order < 0 ? root->left : root->right;
    }
    return nullptr;
}

}  // namespace cmdline
