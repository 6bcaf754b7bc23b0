// The built-in property editors.
#include "xmlreport/design/property_editors.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ident_map.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/core/cursor_names.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/charset_names.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "platform/ui/services/font_dialog.h"

#include <array>

namespace {

// 8421504 is 0x808080, equal parts of red, green and blue.
constexpr TColor kGreyPen = 8421504;

// The position in this array is the stored value: mrNone is 0, mrCancel 2, mrYesToAll 10.
// Reordering the names would change what existing values mean.
const std::array<const char*, 11> kModalResultNames = {"mrNone",  "mrOk",  "mrCancel", "mrAbort",
                                                       "mrRetry", "mrIgnore", "mrYes", "mrNo",
                                                       "mrAll",   "mrNoToAll", "mrYesToAll"};

// Leaves the brush in the swatch colour, so whatever needs the caller's brush must be drawn before
// it.
void FillSwatch(TCanvas* canvas, const TRect& rect, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

}  // namespace

// --- TxrPropertyEditor ---

TxrPropertyEditor::TxrPropertyEditor(TObject* designer) : designer_(designer) {}

TxrPropertyEditor::~TxrPropertyEditor() = default;

// The two lists run in parallel: entry i of props_ belongs to entry i of objects_, and
// SetValueOfAll relies on that.
void TxrPropertyEditor::AddObject(TObject* object, const TPropInfo* prop) {
  objects_.push_back(object);
  props_.push_back(prop);
}

TObject* TxrPropertyEditor::FirstObject() const { return objects_.empty() ? nullptr : objects_.front(); }

const TPropInfo* TxrPropertyEditor::FirstProp() const { return props_.empty() ? nullptr : props_.front(); }

QString TxrPropertyEditor::GetName() const { return FirstProp() ? FirstProp()->Name : QString(); }

// At least one object must have been added, as the first property is read without a check.
// Booleans become 0 or 1 so that they share the integer path.
qint64 TxrPropertyEditor::OrdValue() const {
  const Variant value = FirstProp()->Get(FirstObject());
  return VarType(value) == varBoolean ? qint64(value.AsBoolean()) : value.AsInt64();
}

QString TxrPropertyEditor::StrValue() const { return FirstProp()->Get(FirstObject()).AsString(); }

// Each object is written through its own property record, since the edited objects may be of
// different classes.
void TxrPropertyEditor::SetValueOfAll(const Variant& value) {
  for (std::size_t i = 0; i < objects_.size(); ++i) SetPropValue(objects_[i], props_[i], value);
}

// Works through the virtual GetValues, GetValue and SetValue, so a derived editor gets the
// stepping by supplying a list. With three entries, position 0 goes to 1, while 2 and a value not
// found (-1) both go to 0.
bool TxrPropertyEditor::Edit() {
  GetValues();
  if (values_.Count() == 0) return false;
  const int current = values_.IndexOf(GetValue());
  const int next = current < 0 || current == values_.Count() - 1 ? 0 : current + 1;
  SetValue(values_.Get(next));
  return true;
}

// Derived editors call this before adding their entries: it empties the list and settles sorting
// first. Attributes of 11 contain the paSortList bit 0x02, so later entries are sorted in; 9 and
// 73 do not, and entries keep the order they are added in.
void TxrPropertyEditor::GetValues() {
  values_.SetSorted(false);
  values_.Clear();
  values_.SetSorted((GetAttributes() & paSortList) != 0);
}

// The text starts itemHeight_ + 4 from the left edge, 20 at the default height of 16, which leaves
// room for a picture such as the colour swatch. The pen stays grey for the caller.
void TxrPropertyEditor::DrawListItem(TCanvas* canvas, const QString& item, const TRect& rect) {
  canvas->FillRect(rect);
  canvas->TextOut(rect.Left + itemHeight_ + 4, rect.Top + 1, item);
  canvas->Pen()->SetColor(kGreyPen);
}

void TxrPropertyEditor::DrawValue(TCanvas* canvas, const TRect& rect) {
  canvas->TextOut(rect.Left + itemHeight_ - 2, rect.Top, GetValue());
  canvas->Pen()->SetColor(kGreyPen);
}

// --- integers ---

QString TxrIntegerProperty::GetValue() const { return QString::number(OrdValue()); }

// The text is converted before anything is written, so a conversion that raises leaves every
// edited object as it was.
void TxrIntegerProperty::SetValue(const QString& value) { SetOrdValue(StrToInt64(value)); }

// --- colours ---

QString TxrColorProperty::GetValue() const { return ColorToString(static_cast<TColor>(OrdValue())); }

void TxrColorProperty::SetValue(const QString& value) { SetOrdValue(StringToColor(value)); }

void TxrColorProperty::GetValues() {
  TxrIntegerProperty::GetValues();
  for (int i = 0; i < ColorNameCount(); ++i) Values().Add(QString::fromLatin1(ColorNameAt(i).name));
}

// Starts from the first object's colour, but the choice goes to all edited objects. A cancelled
// dialog writes nothing and returns false.
bool TxrColorProperty::Edit() {
  TColorDialog dialog(nullptr);
  dialog.SetColor(static_cast<TColor>(OrdValue()));
  if (!dialog.Execute()) return false;
  SetOrdValue(dialog.Color());
  return true;
}

// The inherited drawing comes first because it fills the whole row and would cover the swatch. In
// a row 16 high the swatch spans 2 to 14 from the left, clear of the text at 20.
void TxrColorProperty::DrawListItem(TCanvas* canvas, const QString& item, const TRect& rect) {
  TxrIntegerProperty::DrawListItem(canvas, item, rect);
  const int h = rect.Height();
  FillSwatch(canvas, TRect{rect.Left + 2, rect.Top + 2, rect.Left + h - 2, rect.Bottom - 2}, StringToColor(item));
}

// For a height of 16 the swatch is 11 by 11, ending 11 from the left, and the text starts at 14
// with the default item height.
void TxrColorProperty::DrawValue(TCanvas* canvas, const TRect& rect) {
  TxrIntegerProperty::DrawValue(canvas, rect);
  const int h = rect.Height();
  FillSwatch(canvas, TRect{rect.Left, rect.Top + 1, rect.Left + h - 5, rect.Bottom - 4},
             static_cast<TColor>(OrdValue()));
}

// --- fonts ---

bool TxrFontProperty::Edit() {
  // The cast gives null when the property holds no font; the dialog then opens with its own.
  auto* font = dynamic_cast<TFont*>(FirstProp()->Get(FirstObject()).AsObject());
  TFontDialog dialog(nullptr);
  if (font) dialog.SetFont(font);
  dialog.SetOptions(dialog.Options() | fdForceFontExist);
  if (!dialog.Execute()) return false;
  // Every edited property receives the same font object, so its setter has to copy from it, as
  // TxrStyleItem::SetFont does, and not keep the pointer.
  SetValueOfAll(Variant(static_cast<TObject*>(dialog.Font())));
  return true;
}

void TxrFontNameProperty::GetValues() {
  TxrStringProperty::GetValues();
  Values().AddStrings(*Screen->Fonts());
}

// A charset without a name is shown as its number, which SetValue accepts back.
QString TxrFontCharsetProperty::GetValue() const {
  QString ident;
  return IntToIdent(static_cast<int>(OrdValue()), ident, CharsetIdents()) ? ident : QString::number(OrdValue());
}

void TxrFontCharsetProperty::SetValue(const QString& value) {
  int charset = 0;
  SetOrdValue(IdentToInt(value, charset, CharsetIdents()) ? charset : StrToInt(value));
}

void TxrFontCharsetProperty::GetValues() {
  TxrIntegerProperty::GetValues();
  for (const TIdentMapEntry& entry : CharsetIdents()) Values().Add(QString::fromLatin1(entry.Name));
}

// --- modal results ---

QString TxrModalResultProperty::GetValue() const {
  const qint64 value = OrdValue();
  // The range check guards the array index: 2 gives "mrCancel", while 11 or -1 is shown as a
  // number.
  return value >= 0 && value < qint64(kModalResultNames.size()) ? QString::fromLatin1(kModalResultNames[value])
                                                                 : QString::number(value);
}

void TxrModalResultProperty::SetValue(const QString& value) {
  // Cleared text means mrNone.
  if (value.isEmpty()) return SetOrdValue(0);
  // Names match in any case and the index found is the value, so "mrcancel" sets 2; other text
  // must be a number.
  for (std::size_t i = 0; i < kModalResultNames.size(); ++i)
    if (value.compare(QLatin1String(kModalResultNames[i]), Qt::CaseInsensitive) == 0) return SetOrdValue(qint64(i));
  SetOrdValue(StrToInt(value));
}

void TxrModalResultProperty::GetValues() {
  TxrIntegerProperty::GetValues();
  for (const char* name : kModalResultNames) Values().Add(QString::fromLatin1(name));
}

// --- shortcuts ---

const std::vector<std::uint16_t>& ShortCutChoices() {
  // Built on the first call and kept, so the returned reference stays valid. The groups add up to
  // 26 + 26 + 48 + 8 = 108 codes.
  static const std::vector<std::uint16_t> choices = [] {
    std::vector<std::uint16_t> codes;
    for (Word key = 'A'; key <= 'Z'; ++key) codes.push_back(scCtrl | key);
    for (Word key = 'A'; key <= 'Z'; ++key) codes.push_back(scCtrl | scAlt | key);
    // Four modifier choices, none included, each with F1 to F12.
    for (const TShortCut modifiers : {TShortCut(0), scCtrl, scShift, TShortCut(scShift | scCtrl)})
      for (Word key = VK_F1; key < VK_F1 + 12; ++key) codes.push_back(modifiers | key);
    for (const TShortCut code : {TShortCut(VK_INSERT), TShortCut(scShift | VK_INSERT), TShortCut(scCtrl | VK_INSERT),
                                 TShortCut(VK_DELETE), TShortCut(scShift | VK_DELETE), TShortCut(scCtrl | VK_DELETE),
                                 TShortCut(scAlt | VK_BACK), TShortCut(scShift | scAlt | VK_BACK)})
      codes.push_back(code);
    return codes;
  }();
  return choices;
}

QString TxrShortCutProperty::GetValue() const {
  // A shortcut is a 16-bit code, so higher bits of the stored integer are dropped before the test
  // for none.
  const auto code = static_cast<TShortCut>(OrdValue() & 0xFFFF);
  return code == 0 ? QStringLiteral("(None)") : ShortCutToText(code);
}

// Takes back the "(None)" that GetValue shows, in any case, and treats empty text alike; both
// store 0.
void TxrShortCutProperty::SetValue(const QString& value) {
  const bool none = value.isEmpty() || value.compare(QStringLiteral("(None)"), Qt::CaseInsensitive) == 0;
  SetOrdValue(none ? 0 : TextToShortCut(value));
}

void TxrShortCutProperty::GetValues() {
  TxrPropertyEditor::GetValues();
  // Stays at the top because this editor's attributes leave the list unsorted.
  Values().Add(QStringLiteral("(None)"));
  for (const std::uint16_t code : ShortCutChoices()) Values().Add(ShortCutToText(code));
}

// --- cursors ---

QString TxrCursorProperty::GetValue() const { return CursorToString(static_cast<TCursor>(OrdValue())); }

void TxrCursorProperty::SetValue(const QString& value) { SetOrdValue(StringToCursor(value)); }

// The attributes ask for sorting, so names appear alphabetically and not in table order.
void TxrCursorProperty::GetValues() {
  TxrIntegerProperty::GetValues();
  for (const TIdentMapEntry& entry : CursorIdents()) Values().Add(QString::fromLatin1(entry.Name));
}
