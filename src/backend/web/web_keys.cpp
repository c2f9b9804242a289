// The virtual-key table for the browser: DOM key codes on one side, the
// codes a form's key handler receives on the other.
#include "backend/web/web_keys.h"

#include <utility>

#include "base/virtual_keys.h"

namespace backend {

namespace {

// The number after `prefix` in `name` ("F11" -> 11), or -1.
int Numbered(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.substr(0, prefix.size()) != prefix)
        return -1;
    int n = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool IsAsciiLetter(std::string_view key) {
    return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

constexpr std::pair<std::string_view, TVirtualKey> kNamed[] = {
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"Pause", VK_PAUSE},
    {"CapsLock", VK_CAPITAL},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"PrintScreen", VK_SNAPSHOT},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
    {"ContextMenu", VK_APPS},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},
    {"NumLock", VK_NUMLOCK},
    {"ScrollLock", VK_SCROLL},
    // The punctuation keys of a US layout.
    {"Semicolon", VK_OEM_1},
    {"Equal", VK_OEM_PLUS},
    {"Comma", VK_OEM_COMMA},
    {"Minus", VK_OEM_MINUS},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"Backquote", VK_OEM_3},
    {"BracketLeft", VK_OEM_4},
    {"Backslash", VK_OEM_5},
    {"BracketRight", VK_OEM_6},
    {"Quote", VK_OEM_7},
    {"IntlBackslash", VK_OEM_102},  // the extra key of ISO keyboards
};

}  // namespace

TVirtualKey VirtualKeyOf(std::string_view code, std::string_view key) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") {
        // A layout whose letters are not Latin types something else on the
        // key; the key's own letter stands in then.
        const char letter = IsAsciiLetter(key) ? key[0] : code[3];
        return TVirtualKey(letter >= 'a' ? letter - 'a' + 'A' : letter);
    }
    if (const int d = Numbered(code, "Digit"); d >= 0 && d <= 9) return TVirtualKey('0' + d);
    if (const int d = Numbered(code, "Numpad"); d >= 0 && d <= 9) return TVirtualKey(VK_NUMPAD0 + d);
    if (const int f = Numbered(code, "F"); f >= 1 && f <= 24) return TVirtualKey(VK_F1 - 1 + f);
    for (const auto& [name, vk] : kNamed)
        if (name == code) return vk;
    // Keys some keyboards report without a physical code: go by the key.
    if (code.empty() && IsAsciiLetter(key)) return TVirtualKey(key[0] & ~0x20);
    if (code.empty() && key == "Escape") return VK_ESCAPE;
    return 0;
}

TShiftState ShiftStateOf(bool shift, bool ctrl, bool alt) {
    return TShiftState((shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) | (alt ? ssAlt : 0));
}

}  // namespace backend
