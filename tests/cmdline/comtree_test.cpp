/*
 * Checks the height-balanced symbol tree: making nodes, inserting, finding, walking and comparing
 * keys. The session keeps the nodes and charges their memory, while the fixture holds only a root
 * pointer that sym_insert updates. Tests verify the result in three ways: checked_height
 * recomputes the balances, shape prints the exact structure and walk lists the keys in visiting
 * order. Errors inside the tree end the run, which end_status turns into a status that can be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cmdline/comtree.h"
#include "console_capture.h"

namespace {

using cmdline::sym_node;

class symbol_tree : public ::testing::Test {
protected:
    // Returns the node that was made, not one looked up afterwards, so tests can compare its
    // address with what sym_find returns.
    sym_node* add(const std::string& key) {
        sym_node& node = cmdline::sym_make_node(console.run, key);
        cmdline::sym_insert(console.run, node, &root);
        return &node;
    }

    // Checks every node: keys strictly ascending in order, balance equal to
    // the height difference of its subtrees. Returns the height.
    int checked_height(const sym_node* node) {
        if (node == nullptr) return 0;
        const int left = checked_height(node->left);
        const int right = checked_height(node->right);
        const char* key = node->key.c_str();
        // The comparison goes through sym_compare, so it follows the session's current case
        // setting.
        if (node->left) {
            EXPECT_LT(cmdline::sym_compare(console.run, node->left->key.c_str(), key), 0) << key;
        }
        if (node->right) {
            EXPECT_GT(cmdline::sym_compare(console.run, node->right->key.c_str(), key), 0) << key;
        }
        // A positive balance means the right side is higher. A node with a single right leaf has
        // heights 0 and 1, so its balance must be 1 and its own height is 2.
        EXPECT_EQ(node->balance, right - left) << "at " << key;
        return 1 + std::max(left, right);
    }

    // The shape as "root(left,right)", "-" for an empty subtree.
    static std::string shape(const sym_node* node) {
        if (node == nullptr) return "-";
        std::string text = node->key;
        // A leaf prints as its bare key; once one child exists both places are printed, as in
        // "e(-,g)".
        if (node->left || node->right) text += "(" + shape(node->left) + "," + shape(node->right) + ")";
        return text;
    }

    std::vector<std::pair<std::string, int>> walk(int depth) {
        std::vector<std::pair<std::string, int>> visits;
        // The callback captures nothing, so the vector that collects the visits travels through
        // the walk as its context argument.
        cmdline::sym_walk<decltype(visits)>(
            root,
            [](decltype(visits)& seen, const sym_node* node, int node_depth) {
                seen.emplace_back(node->key, node_depth);
            },
            visits, depth);
        return visits;
    }

    console_capture console;
    sym_node* root = nullptr;
};

TEST_F(symbol_tree, NodeHoldsItsTextsAndCountsThemAgainstTheLimit) {
    const sym_node& named = cmdline::sym_make_node(console.run, "ABCD", "DosExit");
    EXPECT_EQ(named.key, "ABCD");
    ASSERT_NE(named.value, nullptr);
    EXPECT_EQ(*named.value, "DosExit");
    // Texts are charged with their terminating NUL: "ABCD" costs 5 and "DosExit" costs 8. A node
    // without a value, such as the next one, adds only its own size and the 9 bytes of its key.
    EXPECT_EQ(console.run.memory_used, sizeof(sym_node) + 5 + 8);

    const sym_node& plain = cmdline::sym_make_node(console.run, "KERNEL.5");
    EXPECT_EQ(plain.key, "KERNEL.5");
    EXPECT_EQ(plain.value, nullptr);
    EXPECT_EQ(console.run.memory_used, 2 * sizeof(sym_node) + 5 + 8 + 9);

    // A text ends at its first NUL, where the comparison stops.
    const sym_node& cut = cmdline::sym_make_node(console.run, std::string("AB\0CD", 5), std::string("v\0w", 3));
    EXPECT_EQ(cut.key, "AB");
    ASSERT_NE(cut.value, nullptr);
    EXPECT_EQ(*cut.value, "v");
    EXPECT_EQ(console.output(), "");
}

TEST_F(symbol_tree, KeyOfAnyLengthTakesAValue) {
    // The longest key, 70000 characters, is more than a 16-bit length can express.
    for (const std::size_t length : {230u, 300u, 70000u}) {
        const sym_node& node = cmdline::sym_make_node(console.run, std::string(length, 'k'), "v");
        EXPECT_EQ(node.key.size(), length);
        ASSERT_NE(node.value, nullptr);
        EXPECT_EQ(*node.value, "v");
    }
    EXPECT_EQ(console.output(), "");
}

TEST_F(symbol_tree, NodeBeyondTheMemoryLimitEndsTheRun) {
    // Room for "A" and one byte short of "BCD".
    console.run.memory_limit = (sizeof(sym_node) + 2) + (sizeof(sym_node) + 4 - 1);
    add("A");
    const std::size_t used = console.run.memory_used;
    EXPECT_EQ(end_status([&] { add("BCD"); }), 1);
    EXPECT_EQ(console.output(), "Fatal error: Out of memory.\n");
    // The refused node must leave no trace: the memory count, the session's node list and the tree
    // all stay as they were after "A".
    EXPECT_EQ(console.run.memory_used, used);
    EXPECT_EQ(console.run.sym_nodes.size(), 1u);
    EXPECT_EQ(shape(root), "A");
}

TEST_F(symbol_tree, EmptyTreeFindsAndVisitsNothing) {
    EXPECT_EQ(cmdline::sym_find(console.run, root, "A"), nullptr);
    EXPECT_TRUE(walk(0).empty());
}

TEST_F(symbol_tree, SevenAscendingOrDescendingKeysMakeAPerfectTree) {
    for (const bool descending : {false, true}) {
        // Clearing the root starts a new tree; the nodes of the previous round stay in the
        // session, so the same keys can be inserted again.
        root = nullptr;
        std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6", "7"};
        if (descending) std::reverse(keys.begin(), keys.end());
        for (const std::string& key : keys) add(key);
        EXPECT_EQ(checked_height(root), 3);
        // Ascending, 3 turns the tree into 2(1,3), 5 gives 2(1,4(3,5)), 6 lifts 4 to the root and
        // 7 completes the right side. Descending mirrors these steps and ends in the same shape.
        EXPECT_EQ(shape(root), "4(2(1,3),6(5,7))");
    }
}

TEST_F(symbol_tree, RotationsRestoreBalance) {
    struct rotation_case {
        std::vector<std::string> keys;
        const char* shape;
    };
    // In the fifth case, c lands under d and leaves e with heights 3 and 1. Its left child b leans
    // right, so d rises over both: b takes over d's left subtree c, and e takes d's empty right
    // side.
    const std::vector<rotation_case> cases = {
        {{"a", "b", "c"}, "b(a,c)"},                     // single, right side
        {{"c", "b", "a"}, "b(a,c)"},                     // single, left side
        {{"a", "c", "b"}, "b(a,c)"},                     // double, right side
        {{"c", "a", "b"}, "b(a,c)"},                     // double, left side
        {{"e", "b", "g", "a", "d", "c"}, "d(b(a,c),e(-,g))"},  // double, middle leaned left
        {{"e", "b", "g", "a", "c", "d"}, "c(b(a,-),e(d,g))"},  // double, middle leaned right
        {{"b", "a", "f", "d", "g", "e"}, "d(b(a,-),f(e,g))"},  // mirror, middle leaned left
        {{"b", "a", "f", "d", "g", "c"}, "d(b(a,c),f(-,g))"},  // mirror, middle leaned right
    };
    for (const rotation_case& c : cases) {
        root = nullptr;
        for (const std::string& key : c.keys) add(key);
        SCOPED_TRACE(c.shape);
        checked_height(root);
        EXPECT_EQ(shape(root), c.shape);
    }
}

TEST_F(symbol_tree, ManyInsertionsKeepEveryBalanceAndTheHeightBound) {
    std::vector<std::string> keys;
    // The keys must be distinct, because a duplicate ends the run. 100003 is prime and i stays far
    // below it, so no two products leave the same remainder.
    for (int i = 0; i < 1000; ++i) keys.push_back("K" + std::to_string(i * 7919 % 100003));
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    for (const std::string& key : keys) add(key);

    const int height = checked_height(root);
    // For 1000 keys the bound is 1.44 * log2(1002), about 14.35, cut to 14 levels.
    EXPECT_LE(height, static_cast<int>(1.44 * std::log2(keys.size() + 2)));
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> visited;
    for (const auto& [key, depth] : walk(0)) visited.push_back(key);
    // std::sort orders these keys by bytes, as the tree does while case folding is off, so the
    // walk must reproduce the sorted list exactly.
    EXPECT_EQ(visited, keys);
    for (const std::string& key : keys) {
        const sym_node* found = cmdline::sym_find(console.run, root, key.c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->key, key);
    }
    // "K" begins all the stored keys but is none of them, so a match on the prefix alone must not
    // count.
    EXPECT_EQ(cmdline::sym_find(console.run, root, "K"), nullptr);
}

TEST_F(symbol_tree, WalkGivesEachLevelOneMoreThanThePassedDepth) {
    add("b");
    add("a");
    add("c");
    const std::vector<std::pair<std::string, int>> expected = {{"a", 6}, {"b", 5}, {"c", 6}};
    // The root is reported with the depth passed in, 5, and its children with 6; the order is by
    // key, not by level.
    EXPECT_EQ(walk(5), expected);
}

TEST_F(symbol_tree, IgnoringCaseKeysDifferingInCaseAreOneKey) {
    // Set before the first insertion, so that storing and searching use one ordering.
    console.run.sym_ignore_case = true;
    sym_node* kernel = add("Kernel.5");
    EXPECT_EQ(cmdline::sym_find(console.run, root, "KERNEL.5"), kernel);
    EXPECT_EQ(end_status([&] { add("KERNEL.5"); }), 1);
    EXPECT_EQ(console.output(), "Fatal error: Symbol tree error 2001.\n");
}

TEST_F(symbol_tree, CaseMattersWhenTheSwitchIsClear) {
    sym_node* kernel = add("Kernel.5");
    EXPECT_EQ(cmdline::sym_find(console.run, root, "KERNEL.5"), nullptr);
    EXPECT_NE(add("KERNEL.5"), kernel);
    EXPECT_EQ(cmdline::sym_find(console.run, root, "Kernel.5"), kernel);
}

TEST(SymCompare, OrderOfUnsignedBytesWithOptionalCaseFolding) {
    struct compare_case {
        const char* a;
        const char* b;
        int ignoring_case;
        int exact;
    };
    // Folding goes to lower case: '_' (0x5F) is above 'A' (0x41) but below 'a' (0x61), which flips
    // the first result. 0xE9 counts as 233 and sorts after 'z'; as a signed byte it would be
    // negative and sort first. The results are compared for equality, so sym_compare must return
    // exactly -1, 0 or 1.
    const std::vector<compare_case> cases = {
        {"_A", "AA", -1, 1},       // '_' sorts before letters only when case is folded
        {"[", "A", -1, 1},
        {"Z", "a", 1, -1},
        {"abc", "ab", 1, 1},       // the key that ends first sorts first
        {"", "a", -1, -1},
        {"\xE9", "z", 1, 1},       // bytes are unsigned
        {"MyDll.1", "mydll.1", 0, -1},
    };
    std::istringstream in;
    std::ostringstream out;
    cmdline::session run(out, in);
    for (const compare_case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        run.sym_ignore_case = true;
        EXPECT_EQ(cmdline::sym_compare(run, c.a, c.b), c.ignoring_case);
        run.sym_ignore_case = false;
        EXPECT_EQ(cmdline::sym_compare(run, c.a, c.b), c.exact);
    }
}

TEST_F(symbol_tree, DuplicateKeyOrImpossibleBalanceCallsTheErrorRoutine) {
    add("m");
    EXPECT_EQ(end_status([&] { add("m"); }), 1);
    EXPECT_EQ(console.output(), "Fatal error: Symbol tree error 2001.\n");

    console.out.str("");
    root->balance = 2;  // a state no insertion can make
    // "a" is not a duplicate, so here the error comes from the balance of 2 that the insertion
    // meets at the root.
    EXPECT_EQ(end_status([&] { add("a"); }), 1);
    EXPECT_EQ(console.output(), "Fatal error: Symbol tree error 2001.\n");
}

}  // namespace
