// The virtual-key codes a form's key handler receives, by name: the one
// table the backends' key maps and the form's handlers share. Letters and
// digits are their capital ASCII codes ('A'..'Z', '0'..'9').
#pragma once

#include <cstdint>

using TVirtualKey = std::uint16_t;

constexpr TVirtualKey VK_BACK = 8;
constexpr TVirtualKey VK_TAB = 9;
constexpr TVirtualKey VK_RETURN = 13;
constexpr TVirtualKey VK_SHIFT = 16;
constexpr TVirtualKey VK_CONTROL = 17;
constexpr TVirtualKey VK_MENU = 18;  // Alt
constexpr TVirtualKey VK_PAUSE = 19;
constexpr TVirtualKey VK_CAPITAL = 20;
constexpr TVirtualKey VK_ESCAPE = 27;
constexpr TVirtualKey VK_SPACE = 32;
constexpr TVirtualKey VK_PRIOR = 33;  // Page Up
constexpr TVirtualKey VK_NEXT = 34;   // Page Down
constexpr TVirtualKey VK_END = 35;
constexpr TVirtualKey VK_HOME = 36;
constexpr TVirtualKey VK_LEFT = 37;
constexpr TVirtualKey VK_UP = 38;
constexpr TVirtualKey VK_RIGHT = 39;
constexpr TVirtualKey VK_DOWN = 40;
constexpr TVirtualKey VK_SNAPSHOT = 44;  // Print Screen
constexpr TVirtualKey VK_INSERT = 45;
constexpr TVirtualKey VK_DELETE = 46;
constexpr TVirtualKey VK_LWIN = 91;
constexpr TVirtualKey VK_RWIN = 92;
constexpr TVirtualKey VK_APPS = 93;  // the context-menu key
constexpr TVirtualKey VK_NUMPAD0 = 96;
constexpr TVirtualKey VK_MULTIPLY = 106;
constexpr TVirtualKey VK_ADD = 107;
constexpr TVirtualKey VK_SUBTRACT = 109;
constexpr TVirtualKey VK_DECIMAL = 110;
constexpr TVirtualKey VK_DIVIDE = 111;
constexpr TVirtualKey VK_F1 = 112;  // F1..F24 follow one another
constexpr TVirtualKey VK_NUMLOCK = 144;
constexpr TVirtualKey VK_SCROLL = 145;
// The punctuation keys of a US layout.
constexpr TVirtualKey VK_OEM_1 = 186;       // ;
constexpr TVirtualKey VK_OEM_PLUS = 187;    // =
constexpr TVirtualKey VK_OEM_COMMA = 188;   // ,
constexpr TVirtualKey VK_OEM_MINUS = 189;   // -
constexpr TVirtualKey VK_OEM_PERIOD = 190;  // .
constexpr TVirtualKey VK_OEM_2 = 191;       // /
constexpr TVirtualKey VK_OEM_3 = 192;       // `
constexpr TVirtualKey VK_OEM_4 = 219;       // [
constexpr TVirtualKey VK_OEM_5 = 220;       // backslash
constexpr TVirtualKey VK_OEM_6 = 221;       // ]
constexpr TVirtualKey VK_OEM_7 = 222;       // '
constexpr TVirtualKey VK_OEM_102 = 226;     // the extra key of ISO keyboards
