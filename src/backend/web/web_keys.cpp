// The virtual-key table for the browser: DOM key codes on one side, the
// codes a form's key handler receives on the other.
#include "backend/web/web_keys.h"

#include <utility>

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

constexpr std::pair<std::string_view, std::uint16_t> kNamed[] = {
    {"Backspace", 8},      {"Tab", 9},            {"Enter", 13},         {"NumpadEnter", 13},
    {"ShiftLeft", 16},     {"ShiftRight", 16},    {"ControlLeft", 17},   {"ControlRight", 17},
    {"AltLeft", 18},       {"AltRight", 18},      {"Pause", 19},         {"CapsLock", 20},
    {"Escape", 27},        {"Space", 32},         {"PageUp", 33},        {"PageDown", 34},
    {"End", 35},           {"Home", 36},          {"ArrowLeft", 37},     {"ArrowUp", 38},
    {"ArrowRight", 39},    {"ArrowDown", 40},     {"PrintScreen", 44},   {"Insert", 45},
    {"Delete", 46},        {"MetaLeft", 91},      {"MetaRight", 92},     {"ContextMenu", 93},
    {"NumpadMultiply", 106}, {"NumpadAdd", 107},  {"NumpadSubtract", 109}, {"NumpadDecimal", 110},
    {"NumpadDivide", 111}, {"NumLock", 144},      {"ScrollLock", 145},
    // The punctuation keys of a US layout.
    {"Semicolon", 186},    {"Equal", 187},        {"Comma", 188},        {"Minus", 189},
    {"Period", 190},       {"Slash", 191},        {"Backquote", 192},    {"BracketLeft", 219},
    {"Backslash", 220},    {"BracketRight", 221}, {"Quote", 222},
    {"IntlBackslash", 226},  // the extra key of ISO keyboards
};

}  // namespace

std::uint16_t VirtualKeyOf(std::string_view code, std::string_view key) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") {
        // A layout whose letters are not Latin types something else on the
        // key; the key's own letter stands in then.
        const char letter = IsAsciiLetter(key) ? key[0] : code[3];
        return std::uint16_t(letter >= 'a' ? letter - 'a' + 'A' : letter);
    }
    if (const int d = Numbered(code, "Digit"); d >= 0 && d <= 9) return std::uint16_t('0' + d);
    if (const int d = Numbered(code, "Numpad"); d >= 0 && d <= 9) return std::uint16_t(96 + d);
    if (const int f = Numbered(code, "F"); f >= 1 && f <= 24) return std::uint16_t(111 + f);
    for (const auto& [name, vk] : kNamed)
        if (name == code) return vk;
    // Keys some keyboards report without a physical code: go by the key.
    if (code.empty() && IsAsciiLetter(key)) return std::uint16_t(key[0] & ~0x20);
    if (code.empty() && key == "Escape") return 27;
    return 0;
}

TShiftState ShiftStateOf(bool shift, bool ctrl, bool alt) {
    return TShiftState((shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) | (alt ? ssAlt : 0));
}

}  // namespace backend
