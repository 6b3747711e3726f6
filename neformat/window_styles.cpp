#include "neformat/window_styles.h"

#include <initializer_list>
#include <span>

#include "neformat/flag_words.h"

namespace ne {

namespace {

// Bits 18 to 31, as every window has them. WS_CAPTION is a border and a
// dialog frame together.
constexpr std::uint32_t WINDOW_STYLE_BITS = 0xFFFC0000;
constexpr flag_word WINDOW_STYLES[] = {
    {0x80000000, 0x80000000, "WS_POPUP"},        {0x40000000, 0x40000000, "WS_CHILD"},
    {0x20000000, 0x20000000, "WS_MINIMIZE"},     {0x10000000, 0x10000000, "WS_VISIBLE"},
    {0x08000000, 0x08000000, "WS_DISABLED"},     {0x04000000, 0x04000000, "WS_CLIPSIBLINGS"},
    {0x02000000, 0x02000000, "WS_CLIPCHILDREN"}, {0x01000000, 0x01000000, "WS_MAXIMIZE"},
    {0x00C00000, 0x00C00000, "WS_CAPTION"},      {0x00800000, 0x00800000, "WS_BORDER"},
    {0x00400000, 0x00400000, "WS_DLGFRAME"},     {0x00200000, 0x00200000, "WS_VSCROLL"},
    {0x00100000, 0x00100000, "WS_HSCROLL"},      {0x00080000, 0x00080000, "WS_SYSMENU"},
    {0x00040000, 0x00040000, "WS_THICKFRAME"},
};

// Bits 16 and 17 mean one thing in a top-level window, another in a child.
constexpr std::uint32_t BOX_OR_GROUP_BITS = 0x00030000;
constexpr flag_word TOP_LEVEL_BOXES[] = {
    {0x00020000, 0x00020000, "WS_MINIMIZEBOX"},
    {0x00010000, 0x00010000, "WS_MAXIMIZEBOX"},
};
constexpr flag_word CHILD_GROUP_AND_TAB[] = {
    {0x00020000, 0x00020000, "WS_GROUP"},
    {0x00010000, 0x00010000, "WS_TABSTOP"},
};

// The low word of a dialog's style.
constexpr flag_word DIALOG_STYLES[] = {
    {0x0001, 0x0001, "DS_ABSALIGN"}, {0x0002, 0x0002, "DS_SYSMODAL"},   {0x0020, 0x0020, "DS_LOCALEDIT"},
    {0x0040, 0x0040, "DS_SETFONT"},  {0x0080, 0x0080, "DS_MODALFRAME"}, {0x0100, 0x0100, "DS_NOIDLEMSG"},
};

// A button's kind is the low four bits.
constexpr flag_word BUTTON_STYLES[] = {
    {0x000F, 0x0000, "BS_PUSHBUTTON"},   {0x000F, 0x0001, "BS_DEFPUSHBUTTON"},
    {0x000F, 0x0002, "BS_CHECKBOX"},     {0x000F, 0x0003, "BS_AUTOCHECKBOX"},
    {0x000F, 0x0004, "BS_RADIOBUTTON"},  {0x000F, 0x0005, "BS_3STATE"},
    {0x000F, 0x0006, "BS_AUTO3STATE"},   {0x000F, 0x0007, "BS_GROUPBOX"},
    {0x000F, 0x0008, "BS_USERBUTTON"},   {0x000F, 0x0009, "BS_AUTORADIOBUTTON"},
    {0x000F, 0x000B, "BS_OWNERDRAW"},    {0x0020, 0x0020, "BS_LEFTTEXT"},
};

// An edit control's alignment is the low two bits.
constexpr flag_word EDIT_STYLES[] = {
    {0x0003, 0x0000, "ES_LEFT"},        {0x0003, 0x0001, "ES_CENTER"},
    {0x0003, 0x0002, "ES_RIGHT"},       {0x0004, 0x0004, "ES_MULTILINE"},
    {0x0008, 0x0008, "ES_UPPERCASE"},   {0x0010, 0x0010, "ES_LOWERCASE"},
    {0x0020, 0x0020, "ES_PASSWORD"},    {0x0040, 0x0040, "ES_AUTOVSCROLL"},
    {0x0080, 0x0080, "ES_AUTOHSCROLL"}, {0x0100, 0x0100, "ES_NOHIDESEL"},
    {0x0400, 0x0400, "ES_OEMCONVERT"},  {0x0800, 0x0800, "ES_READONLY"},
    {0x1000, 0x1000, "ES_WANTRETURN"},
};

// A static control's kind is the low four bits.
constexpr flag_word STATIC_STYLES[] = {
    {0x000F, 0x0000, "SS_LEFT"},      {0x000F, 0x0001, "SS_CENTER"},
    {0x000F, 0x0002, "SS_RIGHT"},     {0x000F, 0x0003, "SS_ICON"},
    {0x000F, 0x0004, "SS_BLACKRECT"}, {0x000F, 0x0005, "SS_GRAYRECT"},
    {0x000F, 0x0006, "SS_WHITERECT"}, {0x000F, 0x0007, "SS_BLACKFRAME"},
    {0x000F, 0x0008, "SS_GRAYFRAME"}, {0x000F, 0x0009, "SS_WHITEFRAME"},
    {0x000F, 0x000A, "SS_USERITEM"},  {0x000F, 0x000B, "SS_SIMPLE"},
    {0x000F, 0x000C, "SS_LEFTNOWORDWRAP"}, {0x0080, 0x0080, "SS_NOPREFIX"},
};

constexpr flag_word LISTBOX_STYLES[] = {
    {0x0001, 0x0001, "LBS_NOTIFY"},           {0x0002, 0x0002, "LBS_SORT"},
    {0x0004, 0x0004, "LBS_NOREDRAW"},         {0x0008, 0x0008, "LBS_MULTIPLESEL"},
    {0x0010, 0x0010, "LBS_OWNERDRAWFIXED"},   {0x0020, 0x0020, "LBS_OWNERDRAWVARIABLE"},
    {0x0040, 0x0040, "LBS_HASSTRINGS"},       {0x0080, 0x0080, "LBS_USETABSTOPS"},
    {0x0100, 0x0100, "LBS_NOINTEGRALHEIGHT"}, {0x0200, 0x0200, "LBS_MULTICOLUMN"},
    {0x0400, 0x0400, "LBS_WANTKEYBOARDINPUT"}, {0x0800, 0x0800, "LBS_EXTENDEDSEL"},
    {0x1000, 0x1000, "LBS_DISABLENOSCROLL"},
};

// The other scroll-bar bits mean one thing or another by the bar's
// direction and whether it is a size box; they stay a number.
constexpr flag_word SCROLLBAR_STYLES[] = {
    {0x0001, 0x0000, "SBS_HORZ"},
    {0x0001, 0x0001, "SBS_VERT"},
    {0x0008, 0x0008, "SBS_SIZEBOX"},
};

// A combo box's kind is the low two bits; 0 names none.
constexpr flag_word COMBOBOX_STYLES[] = {
    {0x0003, 0x0001, "CBS_SIMPLE"},           {0x0003, 0x0002, "CBS_DROPDOWN"},
    {0x0003, 0x0003, "CBS_DROPDOWNLIST"},     {0x0010, 0x0010, "CBS_OWNERDRAWFIXED"},
    {0x0020, 0x0020, "CBS_OWNERDRAWVARIABLE"}, {0x0040, 0x0040, "CBS_AUTOHSCROLL"},
    {0x0080, 0x0080, "CBS_OEMCONVERT"},       {0x0100, 0x0100, "CBS_SORT"},
    {0x0200, 0x0200, "CBS_HASSTRINGS"},       {0x0400, 0x0400, "CBS_NOINTEGRALHEIGHT"},
    {0x0800, 0x0800, "CBS_DISABLENOSCROLL"},
};

struct predefined_class {
    std::uint8_t byte;
    const char* name;
    std::span<const flag_word> styles;
};

constexpr predefined_class PREDEFINED_CLASSES[] = {
    {CONTROL_CLASS_BUTTON, "BUTTON", BUTTON_STYLES},
    {CONTROL_CLASS_EDIT, "EDIT", EDIT_STYLES},
    {CONTROL_CLASS_STATIC, "STATIC", STATIC_STYLES},
    {CONTROL_CLASS_LISTBOX, "LISTBOX", LISTBOX_STYLES},
    {CONTROL_CLASS_SCROLLBAR, "SCROLLBAR", SCROLLBAR_STYLES},
    {CONTROL_CLASS_COMBOBOX, "COMBOBOX", COMBOBOX_STYLES},
};

// The words of each part of a style, in order. The parts are named apart, so
// that no part's names take another part's bits.
std::string join(std::initializer_list<std::string> parts) {
    std::string words;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!words.empty()) words += ", ";
        words += part;
    }
    return words;
}

const predefined_class* find_class(std::uint8_t class_byte) {
    for (const predefined_class& c : PREDEFINED_CLASSES) {
        if (c.byte == class_byte) return &c;
    }
    return nullptr;
}

}  // namespace

const char* predefined_class_name(std::uint8_t class_byte) {
    const predefined_class* c = find_class(class_byte);
    return c ? c->name : nullptr;
}

std::string dialog_style_words(std::uint32_t style) {
    return join({flag_words(style & WINDOW_STYLE_BITS, WINDOW_STYLES, 8),
                 flag_words(style & BOX_OR_GROUP_BITS, TOP_LEVEL_BOXES, 8),
                 flag_words(style & 0xFFFF, DIALOG_STYLES, 8)});
}

std::string control_style_words(std::uint32_t style, std::optional<std::uint8_t> class_byte) {
    const predefined_class* c = class_byte ? find_class(*class_byte) : nullptr;
    return join({flag_words(style & WINDOW_STYLE_BITS, WINDOW_STYLES, 8),
                 flag_words(style & BOX_OR_GROUP_BITS, CHILD_GROUP_AND_TAB, 8),
                 flag_words(style & 0xFFFF, c ? c->styles : std::span<const flag_word>{}, 4)});
}

}  // namespace ne
