/*
 * Walks a menu template once from front to back and lists its items flat, each with its nesting
 * depth. A stack with one flag per open popup takes the place of recursion and decides which lists
 * an MF_END closes. Damage stops the walk at once and keeps the items decoded so far, so callers
 * must check the state before taking the list as complete.
 */
#include "neformat/menu_resource.h"

#include "neformat/content_cursor.h"
#include "neformat/flag_words.h"

namespace ne {

namespace {

constexpr flag_word MENU_FLAGS[] = {
    {MF_GRAYED, MF_GRAYED, "GRAYED"},
    {MF_DISABLED, MF_DISABLED, "INACTIVE"},
    {MF_BITMAP, MF_BITMAP, "BITMAP"},
    {MF_CHECKED, MF_CHECKED, "CHECKED"},
    {MF_POPUP, MF_POPUP, "POPUP"},
    {MF_MENUBARBREAK, MF_MENUBARBREAK, "MENUBARBREAK"},
    {MF_MENUBREAK, MF_MENUBREAK, "MENUBREAK"},
    {MF_OWNERDRAW, MF_OWNERDRAW, "OWNERDRAW"},
    {MF_SEPARATOR, MF_SEPARATOR, "SEPARATOR"},
    {MF_HELP, MF_HELP, "HELP"},
};

}  // namespace

menu_template decode_menu(byte_view resource) {
    menu_template menu;
    content_cursor at(resource);
    const std::optional<std::uint16_t> version = at.u16(), header_size = at.u16();
    if (!version || !header_size) {
        menu.state = menu_state::header_cut;
        return menu;
    }
    menu.version = *version;
    menu.header_size = *header_size;
    if (menu.version != 0) {
        menu.state = menu_state::unknown_version;
        return menu;
    }
    if (!at.block(menu.header_size)) {
        menu.state = menu_state::header_cut;
        return menu;
    }
    // One entry per open popup: whether the popup was the last item of its
    // own list, so that list ends with the popup's.
    std::vector<bool> popup_was_last;
    while (true) {
        // Testing for the end here separates no_end from item_cut: a single stray byte passes this
        // test and then fails as a cut flags word.
        if (at.at_end()) {
            menu.state = menu_state::no_end;
            return menu;
        }
        menu_item item;
        // Taken before the item's own popup is pushed, so a popup has the depth of the list it
        // sits in and its items have one more.
        item.depth = popup_was_last.size();
        const std::optional<std::uint16_t> flags = at.u16();
        if (!flags) {
            menu.state = menu_state::item_cut;
            return menu;
        }
        item.flags = *flags;
        if (!(item.flags & MF_POPUP)) {
            item.id = at.u16();
            if (!item.id) {
                menu.state = menu_state::item_cut;
                return menu;
            }
        }
        const std::optional<byte_view> text = at.c_string();
        if (!text) {
            menu.state = menu_state::item_cut;
            return menu;
        }
        item.text = *text;
        menu.items.push_back(item);
        if (item.flags & MF_POPUP) {
            // The popup is already listed when this stops the walk. With a limit of 16, a popup at
            // depth 15 is kept but not entered.
            if (popup_was_last.size() + 1 >= MENU_DEPTH_LIMIT) {
                menu.state = menu_state::too_deep;
                return menu;
            }
            popup_was_last.push_back((item.flags & MF_END) != 0);
            continue;
        }
        if (!(item.flags & MF_END)) continue;
        // The list ends; so does every enclosing list whose popup was last.
        while (true) {
            // If popup A is last in the menu bar and popup B is last in A, the stack is {true,
            // true}, and MF_END inside B pops both and finishes the template. If B is not last,
            // only B is popped and reading goes on in A's list.
            if (popup_was_last.empty()) return menu;
            const bool was_last = popup_was_last.back();
            popup_was_last.pop_back();
            if (!was_last) break;
        }
    }
}

std::string menu_flag_words(std::uint16_t flags) {
    return flag_words(flags & static_cast<std::uint16_t>(~MF_END), MENU_FLAGS, 4);
}

// A popup has no id, and an empty optional never equals 0, so popups fail the first test. MF_END
// is masked out so that a separator closing its list still counts.
bool is_separator(const menu_item& item) {
    return item.id == std::uint16_t{0} && item.text.empty() && (item.flags & static_cast<std::uint16_t>(~MF_END)) == 0;
}

}  // namespace ne
