/*
 * Turns the bytes of an accelerator table into entries, and an entry's flags and key into text.
 * Decoding walks the resource in fixed steps until an entry marked last or the end of the bytes,
 * and keeps the entries read before a break. The two text functions need no decoded table. Key
 * names are partly a searched list and partly strings formed at compile time, so a returned name
 * stays valid for the whole run.
 */
#include "neformat/accelerator_resource.h"

#include <array>

#include "neformat/content_cursor.h"
#include "neformat/flag_words.h"

namespace ne {

namespace {

constexpr std::size_t ACCELERATOR_SIZE = 5;

// ACCELERATOR_LAST has no row here because accelerator_flag_words() clears it before the lookup.
constexpr flag_word ACCELERATOR_FLAGS[] = {
    {FVIRTKEY, FVIRTKEY, "VIRTKEY"}, {FNOINVERT, FNOINVERT, "NOINVERT"}, {FSHIFT, FSHIFT, "SHIFT"},
    {FCONTROL, FCONTROL, "CONTROL"}, {FALT, FALT, "ALT"},
};

struct key_name {
    std::uint16_t key;
    const char* name;
};

// The codes of the Windows 3.x keyboard that have names; letters, digits
// and the function keys are formed below.
constexpr key_name KEY_NAMES[] = {
    {0x01, "VK_LBUTTON"},  {0x02, "VK_RBUTTON"},  {0x03, "VK_CANCEL"},   {0x04, "VK_MBUTTON"},
    {0x08, "VK_BACK"},     {0x09, "VK_TAB"},      {0x0C, "VK_CLEAR"},    {0x0D, "VK_RETURN"},
    {0x10, "VK_SHIFT"},    {0x11, "VK_CONTROL"},  {0x12, "VK_MENU"},     {0x13, "VK_PAUSE"},
    {0x14, "VK_CAPITAL"},  {0x1B, "VK_ESCAPE"},   {0x20, "VK_SPACE"},    {0x21, "VK_PRIOR"},
    {0x22, "VK_NEXT"},     {0x23, "VK_END"},      {0x24, "VK_HOME"},     {0x25, "VK_LEFT"},
    {0x26, "VK_UP"},       {0x27, "VK_RIGHT"},    {0x28, "VK_DOWN"},     {0x29, "VK_SELECT"},
    {0x2A, "VK_PRINT"},    {0x2B, "VK_EXECUTE"},  {0x2C, "VK_SNAPSHOT"}, {0x2D, "VK_INSERT"},
    {0x2E, "VK_DELETE"},   {0x2F, "VK_HELP"},     {0x6A, "VK_MULTIPLY"}, {0x6B, "VK_ADD"},
    {0x6C, "VK_SEPARATOR"}, {0x6D, "VK_SUBTRACT"}, {0x6E, "VK_DECIMAL"}, {0x6F, "VK_DIVIDE"},
    {0x90, "VK_NUMLOCK"},  {0x91, "VK_SCROLL"},
};

// The formed ranges leave the listed codes alone: the numpad digits end at 0x69, just below
// VK_MULTIPLY, and the function keys at 0x87, below VK_NUMLOCK.
constexpr std::uint16_t VK_NUMPAD0 = 0x60;
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::size_t FUNCTION_KEYS = 24;

// "0" to "9", "A" to "Z", "VK_NUMPAD0" to "VK_NUMPAD9", "VK_F1" to "VK_F24".
struct formed_names {
    // Rows 0 to 9 are the digits, rows 10 to 35 the letters.
    std::array<std::array<char, 2>, 36> characters{};
    std::array<std::array<char, 11>, 10> numpad{};
    std::array<std::array<char, 7>, FUNCTION_KEYS> function{};
};

constexpr formed_names make_formed_names() {
    formed_names names{};
    for (int i = 0; i < 36; ++i) names.characters[i][0] = static_cast<char>(i < 10 ? '0' + i : 'A' + i - 10);
    for (int i = 0; i < 10; ++i) {
        constexpr char prefix[] = "VK_NUMPAD";
        // Copies the nine characters of the prefix without its NUL; the digit goes to index 9, and
        // index 10 keeps the zero from the initialisation.
        for (int j = 0; j < 9; ++j) names.numpad[i][j] = prefix[j];
        names.numpad[i][9] = static_cast<char>('0' + i);
    }
    for (int i = 0; i < static_cast<int>(FUNCTION_KEYS); ++i) {
        const int number = i + 1;
        // The elements not listed become zero, which ends both the one-digit and the two-digit
        // names.
        names.function[i] = {'V', 'K', '_', 'F'};
        if (number < 10) {
            names.function[i][4] = static_cast<char>('0' + number);
        } else {
            // For 24 this writes '2' and then '4'.
            names.function[i][4] = static_cast<char>('0' + number / 10);
            names.function[i][5] = static_cast<char>('0' + number % 10);
        }
    }
    return names;
}

// Each name above has a NUL after it: the arrays are one longer than the longest.
constexpr formed_names FORMED_NAMES = make_formed_names();

}  // namespace

accelerator_table decode_accelerators(byte_view resource) {
    accelerator_table table;
    content_cursor at(resource);
    while (true) {
        // Tested before the read, so that running out between entries is told apart from running
        // out inside one: 10 bytes without a last mark give no_last, 12 give entry_cut.
        if (at.at_end()) {
            table.state = accelerator_state::no_last;
            return table;
        }
        const std::optional<byte_view> entry = at.block(ACCELERATOR_SIZE);
        if (!entry) {
            table.state = accelerator_state::entry_cut;
            return table;
        }
        // The block holds all five bytes, so none of these reads can come back empty.
        const accelerator a{*entry->u8(0), *entry->u16(1), *entry->u16(3)};
        table.entries.push_back(a);
        // The entry is stored before this test, so the last one is in the table too; the state is
        // still the default, whole.
        if (a.flags & ACCELERATOR_LAST) return table;
    }
}

std::string accelerator_flag_words(std::uint8_t flags) {
    return flag_words(flags & static_cast<std::uint8_t>(~ACCELERATOR_LAST), ACCELERATOR_FLAGS, 2);
}

// Ranges are tried first, then the list. For example, 0x41 is row 10 of the characters, "A", and
// 0x7B is row 11 of the function keys, "VK_F12".
const char* virtual_key_name(std::uint16_t key) {
    if (key >= '0' && key <= '9') return FORMED_NAMES.characters[key - '0'].data();
    if (key >= 'A' && key <= 'Z') return FORMED_NAMES.characters[key - 'A' + 10].data();
    if (key >= VK_NUMPAD0 && key < VK_NUMPAD0 + 10) return FORMED_NAMES.numpad[key - VK_NUMPAD0].data();
    if (key >= VK_F1 && key < VK_F1 + FUNCTION_KEYS) return FORMED_NAMES.function[key - VK_F1].data();
    for (const key_name& k : KEY_NAMES) {
        if (k.key == key) return k.name;
    }
    return nullptr;
}

}  // namespace ne
