// Key codes: KB_BUTTON names a physical key by its DirectInput scan code
// (0..255), KB_FUNC a Windows virtual-key code as the window's key-down
// messages report it.
#pragma once
#include "base/types.h"

namespace MV {
// The navigation-back key, which has no KB_BUTTON name.
constexpr Byte SCAN_NAV_BACK = 0xEA;

enum KB_BUTTON : Byte {
  KB_ESC = 1, KB_1 = 2, KB_2, KB_3, KB_4, KB_5, KB_6, KB_7, KB_8, KB_9, KB_0, KB_SUB = 12, KB_EQUAL = 13,
  KB_BACK = 14, KB_TAB = 15,
  KB_Q = 16, KB_W, KB_E, KB_R, KB_T, KB_Y, KB_U, KB_I, KB_O, KB_P, KB_LBR = 26, KB_RBR = 27, KB_ENTER = 28,
  KB_LCTRL = 29, KB_A = 30, KB_S, KB_D, KB_F, KB_G, KB_H, KB_J, KB_K, KB_L, KB_SEMI = 39, KB_APO = 40,
  KB_TILDE = 41, KB_LSHIFT = 42, KB_BACKSLASH = 43, KB_Z = 44, KB_X, KB_C, KB_V, KB_B, KB_N, KB_M,
  KB_COMMA = 51, KB_DOT = 52, KB_SLASH = 53, KB_RSHIFT = 54, KB_NPMUL = 55, KB_LALT = 56, KB_SPACE = 57,
  KB_CAPS = 58, KB_F1 = 59, KB_F2, KB_F3, KB_F4, KB_F5, KB_F6, KB_F7, KB_F8, KB_F9, KB_F10, KB_NUM = 69,
  KB_SCROLL = 70, KB_NP7 = 71, KB_NP8, KB_NP9, KB_NPSUB = 74, KB_NP4 = 75, KB_NP5, KB_NP6, KB_NPADD = 78,
  KB_NP1 = 79, KB_NP2, KB_NP3, KB_NP0 = 82, KB_NPDEL = 83, KB_OEM_102 = 86, KB_F11 = 87, KB_F12 = 88,
  KB_NPENTER = 156, KB_RCTRL = 157, KB_NPDIV = 181, KB_PRINT = 183, KB_RALT = 184, KB_HOME = 199, KB_UP = 200,
  KB_PGUP = 201, KB_LEFT = 203, KB_RIGHT = 205, KB_END = 207, KB_DOWN = 208, KB_PGDN = 209, KB_INS = 210,
  KB_DEL = 211, KB_LWIN = 219, KB_RWIN = 220, KB_MENU = 221,
};

enum KB_FUNC : Byte {
  KBF_BACK = 8, KBF_TAB = 9, KBF_ENTER = 13, KBF_ESC = 27, KBF_SPACE = 32, KBF_PGUP = 33, KBF_PGDN = 34,
  KBF_END = 35, KBF_HOME = 36, KBF_LEFT = 37, KBF_UP = 38, KBF_RIGHT = 39, KBF_DOWN = 40, KBF_INS = 45,
  KBF_DEL = 46, KBF_0 = 48, KBF_A = 65, KBF_NP0 = 96, KBF_F1 = 112, KBF_F12 = 123, KBF_NAV_BACK = 166,
  KBF_NAV_FORWARD = 167,
};

enum KB_LAYOUT : Byte { KB_QWERTY, KB_QWERTZ, KB_AZERTY };
} // namespace MV
