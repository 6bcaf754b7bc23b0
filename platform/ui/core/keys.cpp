// Conversions between Qt's key numbers and modifiers and the
// virtual keys and shift states.
#include "platform/ui/core/keys.h"

#include "platform/ui/core/input_state.h"

#include <QtGui/QGuiApplication>
#include <array>

namespace {

// Translates keys and modifiers between Qt and the virtual-key world, and answers GetKeyState from
// the current input state. Letters, digits, function keys and keypad digits are computed from
// their offsets; the other keys are looked up by linear search in kKeys and kKeypad. Several Qt
// keys may share one virtual key, so the order of the pairs decides what the reverse search
// returns.
struct KeyPair {
  int qt;
  Word vk;
};

// Keys whose code is not their ASCII letter or digit. Shifted symbols map to
// the key that types them on the US layout, as key handlers expect.
constexpr std::array kKeys{
    KeyPair{Qt::Key_Backspace, VK_BACK},    KeyPair{Qt::Key_Tab, VK_TAB},
    KeyPair{Qt::Key_Backtab, VK_TAB},       KeyPair{Qt::Key_Clear, VK_CLEAR},
    KeyPair{Qt::Key_Return, VK_RETURN},     KeyPair{Qt::Key_Enter, VK_RETURN},
    KeyPair{Qt::Key_Shift, VK_SHIFT},       KeyPair{Qt::Key_Control, VK_CONTROL},
    KeyPair{Qt::Key_Alt, VK_MENU},          KeyPair{Qt::Key_Pause, VK_PAUSE},
    KeyPair{Qt::Key_CapsLock, VK_CAPITAL},  KeyPair{Qt::Key_Escape, VK_ESCAPE},
    KeyPair{Qt::Key_Space, VK_SPACE},       KeyPair{Qt::Key_PageUp, VK_PRIOR},
    KeyPair{Qt::Key_PageDown, VK_NEXT},     KeyPair{Qt::Key_End, VK_END},
    KeyPair{Qt::Key_Home, VK_HOME},         KeyPair{Qt::Key_Left, VK_LEFT},
    KeyPair{Qt::Key_Up, VK_UP},             KeyPair{Qt::Key_Right, VK_RIGHT},
    KeyPair{Qt::Key_Down, VK_DOWN},         KeyPair{Qt::Key_Select, VK_SELECT},
    KeyPair{Qt::Key_Print, VK_SNAPSHOT},    KeyPair{Qt::Key_Execute, VK_EXECUTE},
    KeyPair{Qt::Key_Insert, VK_INSERT},     KeyPair{Qt::Key_Delete, VK_DELETE},
    KeyPair{Qt::Key_Help, VK_HELP},         KeyPair{Qt::Key_Meta, VK_LWIN},
    KeyPair{Qt::Key_Menu, VK_APPS},         KeyPair{Qt::Key_NumLock, VK_NUMLOCK},
    KeyPair{Qt::Key_ScrollLock, VK_SCROLL}, KeyPair{Qt::Key_Semicolon, VK_OEM_1},
    KeyPair{Qt::Key_Colon, VK_OEM_1},       KeyPair{Qt::Key_Equal, VK_OEM_PLUS},
    KeyPair{Qt::Key_Plus, VK_OEM_PLUS},     KeyPair{Qt::Key_Comma, VK_OEM_COMMA},
    KeyPair{Qt::Key_Less, VK_OEM_COMMA},    KeyPair{Qt::Key_Minus, VK_OEM_MINUS},
    KeyPair{Qt::Key_Underscore, VK_OEM_MINUS}, KeyPair{Qt::Key_Period, VK_OEM_PERIOD},
    KeyPair{Qt::Key_Greater, VK_OEM_PERIOD},   KeyPair{Qt::Key_Slash, VK_OEM_2},
    KeyPair{Qt::Key_Question, VK_OEM_2},    KeyPair{Qt::Key_QuoteLeft, VK_OEM_3},
    KeyPair{Qt::Key_AsciiTilde, VK_OEM_3},  KeyPair{Qt::Key_BracketLeft, VK_OEM_4},
    KeyPair{Qt::Key_BraceLeft, VK_OEM_4},   KeyPair{Qt::Key_Backslash, VK_OEM_5},
    KeyPair{Qt::Key_Bar, VK_OEM_5},         KeyPair{Qt::Key_BracketRight, VK_OEM_6},
    KeyPair{Qt::Key_BraceRight, VK_OEM_6},  KeyPair{Qt::Key_Apostrophe, VK_OEM_7},
    KeyPair{Qt::Key_QuoteDbl, VK_OEM_7},    KeyPair{Qt::Key_Exclam, '1'},
    KeyPair{Qt::Key_At, '2'},               KeyPair{Qt::Key_NumberSign, '3'},
    KeyPair{Qt::Key_Dollar, '4'},           KeyPair{Qt::Key_Percent, '5'},
    KeyPair{Qt::Key_AsciiCircum, '6'},      KeyPair{Qt::Key_Ampersand, '7'},
    KeyPair{Qt::Key_Asterisk, '8'},         KeyPair{Qt::Key_ParenLeft, '9'},
    KeyPair{Qt::Key_ParenRight, '0'},
};

// Keypad keys: Qt reports the character, key handlers expect the keypad code.
constexpr std::array kKeypad{
    KeyPair{Qt::Key_Asterisk, VK_MULTIPLY}, KeyPair{Qt::Key_Plus, VK_ADD},
    KeyPair{Qt::Key_Minus, VK_SUBTRACT},    KeyPair{Qt::Key_Period, VK_DECIMAL},
    KeyPair{Qt::Key_Comma, VK_DECIMAL},     KeyPair{Qt::Key_Slash, VK_DIVIDE},
};

}  // namespace

// Keypad keys are tried first, because the same Qt key has another code on the main block: Key_5
// gives VK_NUMPAD5 with keypad set and '5' without, Key_Plus gives VK_ADD or VK_OEM_PLUS. A keypad
// key that matches neither test goes on to the general rules, so Key_Enter still gives VK_RETURN.
Word VirtualKeyFromQtKey(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
      return static_cast<Word>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    for (const KeyPair& k : kKeypad)
      if (k.qt == qtKey) return k.vk;
  }
  // Qt numbers these keys by their ASCII codes, as the virtual keys do, so the value passes
  // unchanged; letters are the capitals whether or not Shift is down.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return static_cast<Word>(qtKey);
  // Key_F5 is four past Key_F1 and gives VK_F1 + 4, which is VK_F5. Keys from F13 up are in no
  // table and end as 0.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return static_cast<Word>(VK_F1 + (qtKey - Qt::Key_F1));
  for (const KeyPair& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  // 0 stands for a key without a virtual code.
  return 0;
}

// Not an exact inverse of VirtualKeyFromQtKey: VK_NUMPAD5 comes back as Key_5 with no sign of the
// keypad, and Key_Exclam, which maps to '1', comes back as Key_1. An unknown code gives 0.
int QtKeyFromVirtualKey(Word key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
  if (key >= VK_F1 && key <= VK_F12) return Qt::Key_F1 + (key - VK_F1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return Qt::Key_0 + (key - VK_NUMPAD0);
  // VK_DECIMAL is listed twice and yields Key_Period, the earlier pair.
  for (const KeyPair& k : kKeypad)
    if (k.vk == key) return k.qt;
  // VK_RETURN therefore gives Key_Return rather than Key_Enter, and VK_TAB gives Key_Tab rather
  // than Key_Backtab. A new pair for a code already listed belongs after the existing one.
  for (const KeyPair& k : kKeys)
    if (k.vk == key) return k.qt;  // the first pair of a code is the unshifted key
  return 0;
}

// Other modifiers, such as Meta or the keypad flag, are dropped. Mouse buttons are not part of
// Qt's modifiers; CurrentInputShiftState adds them itself.
TShiftState ShiftStateFromQtModifiers(int modifiers) {
  TShiftState shift;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

// Mouse buttons in shift have no Qt modifier and are left out.
int QtModifiersFromShiftState(TShiftState shift) {
  int modifiers = Qt::NoModifier;
  if (shift & ssShift) modifiers |= Qt::ShiftModifier;
  if (shift & ssAlt) modifiers |= Qt::AltModifier;
  if (shift & ssCtrl) modifiers |= Qt::ControlModifier;
  return modifiers;
}

short GetKeyState(int virtualKey) {
  // Inside a TInputStateScope this is the state of the event being handled, so a key released
  // since then still reads as down.
  TShiftState shift = CurrentInputShiftState();
  bool down = false;
  switch (virtualKey) {
    // The shift state does not tell left from right, so all three codes get the same answer.
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = shift & ssShift; break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = shift & ssCtrl; break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = shift & ssAlt; break;
    case VK_LBUTTON: down = shift & ssLeft; break;
    case VK_RBUTTON: down = shift & ssRight; break;
    case VK_MBUTTON: down = shift & ssMiddle; break;
    default: break;
  }
  // -128 is 0xFF80 in 16 bits: the high bit that callers test, by sign or with 0x8000, is set, and
  // the low toggle bit is clear. Keys outside the switch, VK_CAPITAL among them, give 0.
  return down ? static_cast<short>(-128) : static_cast<short>(0);
}
