// Shortcut packing and the menu texts of keys.
#include "platform/ui/controls/shortcut.h"

#include <QtGui/QKeySequence>

namespace {

// Converts shortcuts between a packed word, a key with its shift state, menu text and a
// QKeySequence. KeyName is the one table for both text directions: ShortCutToText looks a name up,
// and TextToShortCut searches the key codes for the one whose name matches. These prefixes are
// shared the same way, so text written here can be read back.
const char* const kShiftText = "Shift+";
const char* const kCtrlText = "Ctrl+";
const char* const kAltText = "Alt+";

// Gives an empty string for a key without a name, which callers take as no shortcut. Names must
// stay distinct without regard to case, since TextToShortCut returns the first match.
QString KeyName(Word key) {
  switch (key) {
    case VK_BACK: return QStringLiteral("BkSp");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("PgUp");
    case VK_NEXT: return QStringLiteral("PgDn");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_DELETE: return QStringLiteral("Del");
    case VK_MULTIPLY: return QStringLiteral("Num *");
    case VK_ADD: return QStringLiteral("Num +");
    case VK_SUBTRACT: return QStringLiteral("Num -");
    case VK_DECIMAL: return QStringLiteral("Num Del");
    case VK_DIVIDE: return QStringLiteral("Num /");
    case VK_OEM_1: return QStringLiteral(";");
    case VK_OEM_PLUS: return QStringLiteral("=");
    case VK_OEM_COMMA: return QStringLiteral(",");
    case VK_OEM_MINUS: return QStringLiteral("-");
    case VK_OEM_PERIOD: return QStringLiteral(".");
    case VK_OEM_2: return QStringLiteral("/");
    case VK_OEM_3: return QStringLiteral("`");
    case VK_OEM_4: return QStringLiteral("[");
    case VK_OEM_5: return QStringLiteral("\\");
    case VK_OEM_6: return QStringLiteral("]");
    case VK_OEM_7: return QStringLiteral("'");
    default: break;
  }
  // Virtual-key codes of digits and capital letters equal their character codes, so the code
  // itself is the name: 0x53 gives "S".
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  // Covers F1 to F24, whose codes follow one another.
  if (key >= VK_F1 && key <= VK_F1 + 23) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  return {};
}

bool TakePrefix(QString& text, const QString& prefix) {
  // The text is left untouched unless the prefix matches, so the caller can try one prefix after
  // another on the same string.
  if (!text.startsWith(prefix, Qt::CaseInsensitive)) return false;
  text.remove(0, prefix.size());
  return true;
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
  if (key & 0xFF00) return scNone;  // no room for the modifier bits
  // The key stays in the low byte and the modifiers are set above it: S (0x53) with Ctrl gives
  // 0x4053.
  TShortCut result = key;
  if (shift & ssShift) result |= scShift;
  if (shift & ssCtrl) result |= scCtrl;
  if (shift & ssAlt) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
  // Clears just the three modifier bits, so 0x4053 gives back key 0x53 and ssCtrl.
  key = shortCut & ~(scShift | scCtrl | scAlt);
  shift = {};
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

QString ShortCutToText(TShortCut shortCut) {
  const QString name = KeyName(shortCut & 0xFF);
  // Modifiers without a named key give no text at all, not a bare "Ctrl+".
  if (name.isEmpty()) return {};
  QString result;
  if (shortCut & scShift) result += QLatin1String(kShiftText);
  if (shortCut & scCtrl) result += QLatin1String(kCtrlText);
  if (shortCut & scAlt) result += QLatin1String(kAltText);
  return result + name;
}

TShortCut TextToShortCut(const QString& text) {
  QString rest = text;
  TShortCut shift = 0;
  // Prefixes may come in any order and may repeat, and "^" counts as Ctrl: "ctrl+shift+del"
  // collects 0x6000, leaves "del" and ends as 0x602E.
  for (;;) {
    if (TakePrefix(rest, QLatin1String(kShiftText))) shift |= scShift;
    else if (TakePrefix(rest, QStringLiteral("^"))) shift |= scCtrl;
    else if (TakePrefix(rest, QLatin1String(kCtrlText))) shift |= scCtrl;
    else if (TakePrefix(rest, QLatin1String(kAltText))) shift |= scAlt;
    else break;
  }
  if (rest.isEmpty()) return scNone;
  // The counter is a Word, so it can pass 0xFF and end the loop; a byte would wrap to 0 and run
  // on.
  for (Word key = 0x08; key <= 0xFF; ++key) {
    const QString name = KeyName(key);
    if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
      return static_cast<TShortCut>(key | shift);
  }
  return scNone;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut) {
  Word key = 0;
  TShiftState shift;
  ShortCutToKey(shortCut, key, shift);
  const int qtKey = QtKeyFromVirtualKey(key);
  // A key that has no Qt counterpart gives an empty sequence rather than one made of modifiers
  // alone.
  if (qtKey == 0) return {};
  return QKeySequence(qtKey | QtModifiersFromShiftState(shift));
}
