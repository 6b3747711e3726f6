// comtree: the ordered symbol store, a height-balanced (AVL) search tree.
// The run keeps every node (session::sym_nodes) until it ends; the tree
// links nodes and never copies, moves or frees them. A tree is a root link
// the client owns, null when empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cmdline/session.h"
#include "cmdline/sym_node.h"

namespace cmdline {

// The code the tree hands to sym_error for a state that cannot occur in a
// correct tree (a key inserted twice, a balance outside -1..+1).
inline constexpr int SYM_INTERNAL_ERROR = 2001;

// Supplied by the program, not by the tree; it must not return.
[[noreturn]] void sym_error(session& run, int code);

// A new node of the run, not yet in any tree, holding `key` and, in the
// second form, `value`; each ends at its first NUL, as keys are compared.
// The node's size and its texts count against the run's memory limit, so
// exhausted memory ends the run with "Out of memory.".
sym_node& sym_make_node(session& run, std::string_view key);
sym_node& sym_make_node(session& run, std::string_view key, std::string_view value);

// Orders two keys by unsigned bytes, letter case folded when the session's
// sym_ignore_case is set; a key that ends first sorts first.
int sym_compare(const session& run, const char* a, const char* b);

// Links `node` into the tree at `link` (the root link, or a node's `left` or
// `right`) and sets its links and balance. Returns 1 when the subtree at the
// link grew one level taller. The key must not be present yet.
int sym_insert(session& run, sym_node& node, sym_node** link);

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

}  // namespace cmdline
