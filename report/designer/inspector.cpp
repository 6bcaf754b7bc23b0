/*
 * Shows an object's properties as rows of name and value and hands edited values back.
 * ClearPropertyRows and AppendProperty fill the rows, then RebuildRows lays them out and selects
 * one; a single edit box, two buttons and a value list move to the current row. Typed, listed and
 * double-clicked values meet in CommitRowText, which has the text checked, stored in the row and
 * reported through OnPropertyChanged. That handler may rebuild the rows while the commit runs, so
 * committing_ holds back SelectRow until it is over.
 */
#include "report/designer/inspector.h"

#include "platform/rtl/echoed_value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "report/designer/inspector_values.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/objects/report_object.h"
#include "report/windows/speed_button.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <utility>

namespace {

constexpr int InspectorButtonWidth = 14;
// The scroll box's frame, both sides together.
constexpr int kBoxFrame = 4;
constexpr std::uint16_t ListKinds = brprop::Boolean | brprop::Colour | brprop::Enumeration;

// Read as yes/no: the kinds that read before it (ParseRowValue) are absent.
bool YesNoRow(std::uint16_t bits) {
  return (bits & brprop::Boolean) && !(bits & (brprop::Text | brprop::Integer | brprop::Float));
}

bool ReadOnlyRow(const TProp& row) { return (row.TypeBits & brprop::HasEditor) && !(row.TypeBits & brprop::Text); }

}  // namespace

// The grid of rows: names left of the split, values right of it in navy.
class TInspPanel : public TCustomControl {
public:
  TInspPanel(TComponent* owner, TbrInspForm& inspector) : TCustomControl(owner), inspector_(inspector) {}

protected:
  void Paint() override {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, Width(), Height()});
    if (inspector_.PropertiesHidden) return;
    const int h = inspector_.RowHeight(), split = inspector_.SplitPosition();
    for (int i = 0; i < inspector_.RowCount(); ++i) {
      const int top = i * h;
      const bool current = i == inspector_.CurrentRow();
      if (current) {
        canvas->Brush()->SetColor(clWindow);
        canvas->FillRect(TRect{0, top, Width(), top + h});
      }
      canvas->Pen()->SetColor(current ? clBlack : clBtnShadow);
      canvas->MoveTo(0, top + h - 1);
      canvas->LineTo(Width(), top + h - 1);
      canvas->MoveTo(split - 1, top);
      canvas->LineTo(split - 1, top + h);
      canvas->Pen()->SetColor(clBtnHighlight);
      canvas->MoveTo(split, top);
      canvas->LineTo(split, top + h);
      // With a clear brush the text leaves the row's background as it is; the solid style comes
      // back below for the next row's fill.
      canvas->Brush()->SetStyle(bsClear);
      canvas->Font()->SetColor(clBlack);
      canvas->TextRect(TRect{5, top + 1, split - 2, top + h - 1}, 5, top + 1, inspector_.RowDisplayName(i));
      canvas->Font()->SetColor(clNavy);
      canvas->TextOut(split + 2, top + 1, inspector_.RowText(i));
      canvas->Brush()->SetStyle(bsSolid);
    }
  }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    if (inspector_.PropertiesHidden) return;
    // MouseMove has set this cursor when the pointer is on the split, so it tells a drag from a
    // click on a row.
    if (Cursor() == crHSplit) {
      dragging_ = true;
      return;
    }
    // With rows 17 pixels high, y = 40 gives row 2; a click below the last row is clamped by
    // SelectRow.
    inspector_.SelectRow(y / inspector_.RowHeight());
    inspector_.FocusValue();
  }

  void MouseMove(TShiftState shift, int x, int y) override {
    TCustomControl::MouseMove(shift, x, y);
    // The split can be grabbed one pixel to either side: with a split of 100, x from 99 to 101
    // shows the drag cursor.
    const int split = inspector_.SplitPosition();
    if (dragging_)
      inspector_.SetSplitPosition(x);
    else
      SetCursor(split - 2 < x && x < split + 2 ? crHSplit : crDefault);
  }

  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseUp(button, shift, x, y);
    dragging_ = false;
  }

private:
  TbrInspForm& inspector_;
  bool dragging_ = false;
};

TbrInspForm::TbrInspForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53059));
  LoadLocalizedPropertyNames();
  SetBorderStyle(bsSizeToolWin);
  SetClientWidth(220);
  SetClientHeight(360);

  objectCombo_ = new TComboBox(this);
  objectCombo_->SetParent(this);
  objectCombo_->SetAlign(alTop);
  objectCombo_->SetStyle(csDropDownList);
  objectCombo_->OnDropDown = [this](TObject*) { ObjectComboDropDown(); };
  // The closed combo may read "name: class", so the handler is given only the part before ": ".
  objectCombo_->OnSelect = [this](TObject*) {
    if (OnObjectChosen && objectCombo_->ItemIndex() >= 0)
      OnObjectChosen(objectCombo_->GetText().section(QStringLiteral(": "), 0, 0));
  };
  box_ = new TScrollBox(this);
  box_->SetParent(this);
  box_->SetAlign(alClient);
  panel_ = new TInspPanel(this, *this);
  panel_->SetParent(box_);
  panel_->SetBounds(0, 0, ClientWidth() - kBoxFrame, 0);
  // As tall as the font the rows are drawn in: Qt's own default font, where
  // the program sets none, is the one fontconfig finds for the locale's
  // language.
  rowHeight_ = QFontMetrics(panel_->Font()->ToQFont()).height() + 3;
  box_->OnResize = [this](TObject*) { FitGridWidth(); };

  edit_ = new TEdit(this);
  edit_->SetParent(panel_);
  edit_->SetBorderStyle(bsNone);
  edit_->SetVisible(false);
  edit_->OnKeyDown = [this](TObject*, Word& key, TShiftState) { EditKeyDown(key); };
  edit_->OnDblClick = [this](TObject*) { RowDoubleClick(); };
  // Leaving the value (Tab, a click on another control) commits a typed text
  // as Return does; the row's value list takes a chosen value instead.
  edit_->OnExit = [this](TObject*) {
    if (edit_->Modified() && ActiveControl() != valueList_) CommitRowText(edit_->GetText());
  };
  const auto rowButton = [this](const QString& caption, std::function<void()> action) {
    auto* button = new TbrSpeedButton(this);
    button->SetParent(panel_);
    button->SetCaption(caption);
    button->SetGrayedInactive(false);
    button->SetVisible(false);
    button->OnClick = [action = std::move(action)](TObject*) { action(); };
    return button;
  };
  editButton_ = rowButton(QStringLiteral("…"), [this] { RunRowEditor(); });
  comboButton_ = rowButton(QStringLiteral("▾"), [this] { OpenValueList(); });
  valueList_ = new TListBox(this);
  valueList_->SetParent(panel_);
  valueList_->SetVisible(false);
  valueList_->OnClick = [this](TObject*) { ChooseListValue(valueList_->ItemIndex()); };
  OnActivate = [this](TObject*) { FocusValue(); };
  // Leaving the window keeps a typed text; listed and edited kinds commit as they are chosen.
  OnDeactivate = [this](TObject*) {
    const TProp* row = CurrentProperty();
    if (row && edit_->Modified() && !(row->TypeBits & (ListKinds | brprop::HasEditor))) CommitRowText(edit_->GetText());
  };
  OnShow = [this](TObject*) {
    if (ClientHeight() < 20) objectCombo_->SetVisible(false);
  };
  unrollHeight_ = Height();
}

TbrInspForm::~TbrInspForm() = default;

// Entries run from id 58001 to the first empty one; an entry without "=" or
// without a name after it translates nothing.
void TbrInspForm::LoadLocalizedPropertyNames() {
  constexpr int kFirstPropertyName = 58001, kLastStringId = 65535;
  for (int id = kFirstPropertyName; id < kLastStringId; ++id) {
    const QString entry = LoadLocalizedString(id);
    if (entry.isEmpty()) break;
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0 || equals == entry.size() - 1) continue;
    // Cut at the first "=", so a translation may hold further ones: "A=B=C" maps A to B=C.
    localizedNames_.insert(entry.left(equals), entry.mid(equals + 1));
  }
}

QString TbrInspForm::RowDisplayName(int index) const {
  const QString& name = rows_.at(index).Name;
  // A name without a translation shows as itself. Only the display changes; rows are still matched
  // by Name.
  return GetLocaleObject().LocalizedPropNames ? localizedNames_.value(name, name) : name;
}

// This drops the data alone, leaving current_ and the controls as they were, so RebuildRows must
// follow once the new rows are appended.
void TbrInspForm::ClearPropertyRows() { rows_.clear(); }

void TbrInspForm::AppendProperty(const QString& name, const Variant& value, std::function<void()> editor,
                                 const Variant& codes, const QStringList& names, std::uint16_t typeBits) {
  // The row keeps its value as text only. RowValue parses it back, which is why the names, codes
  // and type bits are kept beside it.
  rows_.push_back(TProp{name, FormatRowValue(value, typeBits, names, codes), typeBits, std::move(editor), names, codes});
}

// The grid takes the width the box shows, less its vertical scroll bar while
// the rows are taller than the box: the row's buttons stay in sight.
void TbrInspForm::FitGridWidth() {
  const bool scrolls = panel_->Height() > box_->ClientHeight() - kBoxFrame;
  const int bar = scrolls ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  panel_->SetWidth(box_->ClientWidth() - kBoxFrame - bar);
  PlaceRowControls();
}

void TbrInspForm::RebuildRows() {
  // Must come first: with a current row, SelectRow would commit a text still in the edit box to
  // whichever new row has that index.
  current_ = -1;
  panel_->SetHeight(RowCount() * rowHeight_);
  FitGridWidth();
  int at = 0;
  // The property selected before is found again by name, even on another object; when it is gone,
  // row 0 is taken.
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i].Name == currentName_) at = i;
  SelectRow(at);
  if (PropertiesHidden) {
    objectCombo_->SetItemIndex(-1);
  } else {
    // Closed, the combo reads "name: class"; opened, the plain names (refilled on dropping down).
    ObjectComboDropDown();
    const int at = objectCombo_->Items()->IndexOf(InspectedObjectName);
    if (at >= 0 && !InspectedClassName.isEmpty())
      objectCombo_->Items()->Put(at, InspectedObjectName + QStringLiteral(": ") + InspectedClassName);
    objectCombo_->SetItemIndex(at);
  }
  panel_->Invalidate();
}

QString TbrInspForm::ObjectComboText() const { return objectCombo_->GetText(); }

Variant TbrInspForm::RowValue(int index) const {
  const TProp& row = rows_.at(index);
  return ParseRowValue(row.ValueText, row.TypeBits, row.ValueNames, row.ValueCodes);
}

const TProp* TbrInspForm::CurrentProperty() const {
  // The pointer leads into rows_, so it must not be used after something has rebuilt the rows.
  return current_ >= 0 && current_ < RowCount() ? &rows_[current_] : nullptr;
}

void TbrInspForm::SelectRow(int index) {
  // OnPropertyChanged may call RebuildRows during a commit; the selection then waits for the end
  // of ReportRowText, which makes it once.
  if (committing_) return;
  const bool shown = RowCount() > 0 && !PropertiesHidden;
  edit_->SetVisible(shown);
  if (RowCount() == 0) {
    editButton_->SetVisible(false);
    comboButton_->SetVisible(false);
    return;
  }
  // Leaving a row commits its typed text. The commit selects the old row again, with the edit
  // already marked unmodified, and then the move goes on from here.
  if (current_ >= 0 && edit_->Modified()) CommitRowText(edit_->GetText());
  current_ = std::clamp(index, 0, RowCount() - 1);
  const TProp& row = rows_[current_];
  currentName_ = row.Name;
  // Visibility is settled before PlaceRowControls, which gives room only to visible buttons.
  editButton_->SetVisible(shown && row.EditorHandler != nullptr);
  comboButton_->SetVisible(shown && (row.TypeBits & ListKinds));
  valueList_->SetVisible(false);
  edit_->SetReadOnly(ReadOnlyRow(row));
  PlaceRowControls();
  edit_->SetText(row.ValueText);
  edit_->SelectAll();
  // Without the mark the loaded text is not taken for a typed one and committed on the next move.
  edit_->SetModified(false);
  box_->ScrollInView(edit_);
  panel_->Invalidate();
}

void TbrInspForm::FocusValue() {
  if (edit_->Visible() && edit_->Enabled()) edit_->SetFocus();
}

void TbrInspForm::PlaceRowControls() {
  if (current_ < 0) return;
  const int y = current_ * rowHeight_ + 1, width = panel_->Width();
  int right = width;
  // Placed from the right: in a panel 216 wide with both shown, the list button starts at 201 and
  // the editor button at 186. With the split at 100 the edit box then runs from 102 for 83 pixels.
  for (TbrSpeedButton* button : {comboButton_, editButton_})
    if (button->Visible()) {
      right -= InspectorButtonWidth + 1;
      button->SetBounds(right, y, InspectorButtonWidth, rowHeight_ - 2);
    }
  edit_->SetBounds(splitPosition_ + 2, y, std::max(0, right - splitPosition_ - 3), rowHeight_ - 2);
}

void TbrInspForm::SetSplitPosition(int value) {
  // A drag too far left is ignored, so the names keep some width; the edit box's own width is held
  // at 0 or more by PlaceRowControls.
  if (value <= 5) return;
  splitPosition_ = value;
  PlaceRowControls();
  panel_->Invalidate();
}

void TbrInspForm::ShowInspector() {
  Show();
  if (ClientHeight() < 20) Unroll();
}

bool TbrInspForm::RolledUp() const { return Height() < 31; }

void TbrInspForm::ToggleRoll() {
  if (RolledUp()) {
    Unroll();
    return;
  }
  SetClientHeight(0);
  objectCombo_->SetVisible(false);
  if (OnRollChanged) OnRollChanged();
}

void TbrInspForm::Unroll() {
  SetHeight(unrollHeight_);
  objectCombo_->SetVisible(true);
  RebuildRows();
  edit_->SetModified(false);
  if (OnRollChanged) OnRollChanged();
}

void TbrInspForm::CommitRowText(const QString& text) {
  if (PropertiesHidden || current_ < 0) return;
  // Cleared before anything else happens, because SelectRow and the edit box losing focus would
  // otherwise commit the same text again.
  edit_->SetModified(false);
  // Name and kind are copied now; OnPropertyChanged may replace the rows before a refusal is
  // shown.
  const QString name = RowDisplayName(current_);
  const std::uint16_t bits = rows_[current_].TypeBits;
  // A yes/no value has no empty state: a cleared text takes nothing back.
  if (YesNoRow(bits) && text.trimmed().isEmpty()) {
    SelectRow(current_);
    return;
  }
  if (!ReportRowText(current_, text)) RefuseRowText(name, bits, text);
}

bool TbrInspForm::ReportRowText(int row, const QString& text) {
  committing_ = true;
  // The destructor runs on success, on refusal and when another exception passes through. It lifts
  // committing_ before SelectRow, which would do nothing otherwise, and falls back to row 0 when
  // the rebuilt list is too short.
  struct Done {
    TbrInspForm& form;
    int row;
    ~Done() {
      form.committing_ = false;
      form.SelectRow(row < form.RowCount() ? row : 0);
    }
  } done{*this, row};
  TProp& property = rows_[row];
  try {
    // Parsed only to test it: a bad text throws here, before ValueText is touched or the handler
    // called.
    ParseRowValue(text, property.TypeBits, property.ValueNames, property.ValueCodes);
    property.ValueText = text;
    // An EConvertError thrown by the handler counts as a refusal too. The property reference is
    // not used after this call, as the rows may be new.
    if (OnPropertyChanged) OnPropertyChanged(row);
  } catch (const EConvertError&) {
    // The designer has shown the objects again; a text that never reached it left the row as it was.
    return false;
  }
  return true;
}

// Shown after the row shows its kept value again, with the edit unmodified:
// the box taking the focus from the window commits nothing a second time.
void TbrInspForm::RefuseRowText(const QString& name, std::uint16_t bits, const QString& text) {
  const int refusal = (bits & (brprop::Integer | brprop::Float)) ? brstr::PropertyNumberRefused
                      : YesNoRow(bits)                            ? brstr::PropertyYesNoRefused
                                                                  : brstr::PropertyNameRefused;
  const QString message = LoadLocalizedString(refusal);
  // Both arguments go into one arg call, so a "%2" typed by the user is not itself replaced.
  Application->MessageBox(message.arg(name, EchoedValue(text)), LoadLocalizedString(brstr::Error), MB_OK | MB_ICONWARNING);
}

QStringList TbrInspForm::ValueListEntries(const TProp& row) const {
  if (row.TypeBits & brprop::Boolean) return {QStringLiteral("False"), QStringLiteral("True")};
  if (row.TypeBits & brprop::Colour) {
    QStringList names;
    for (const TbrNamedColor& color : ColorTable()) names << color.name;
    return names;
  }
  if (row.TypeBits & brprop::Enumeration) return row.ValueNames;
  return {};
}

void TbrInspForm::OpenValueList() {
  const TProp* row = CurrentProperty();
  if (!row) return;
  if (valueList_->Visible()) {
    valueList_->SetVisible(false);
    return;
  }
  const QStringList entries = ValueListEntries(*row);
  if (entries.isEmpty()) return;
  valueList_->Items()->Clear();
  for (const QString& entry : entries) valueList_->Items()->Add(entry);
  valueList_->SetItemIndex(entries.indexOf(row->ValueText));
  // At most eight entries are in sight: twelve entries with rows of 17 pixels give a height of 8 *
  // 17 + 4 = 140.
  const int visible = std::min(static_cast<int>(entries.size()), 8);
  const int top = edit_->Top() + edit_->Height(), height = visible * rowHeight_ + 4;
  // The list is a child of the panel and would be cut off below the last rows, so the panel grows
  // to hold it; RebuildRows sets the height back.
  panel_->SetHeight(std::max(panel_->Height(), top + height));
  // The taller panel may need a scroll bar, so the width is settled before the list takes it.
  FitGridWidth();
  valueList_->SetBounds(splitPosition_ + 1, top, panel_->Width() - splitPosition_ - 1, height);
  valueList_->BringToFront();
  valueList_->SetVisible(true);
}

void TbrInspForm::ChooseListValue(int index) {
  if (index < 0 || index >= valueList_->Items()->Count()) return;
  const QString text = valueList_->Items()->Get(index);
  valueList_->SetVisible(false);
  edit_->SetText(text);
  CommitRowText(text);
}

void TbrInspForm::RunRowEditor() {
  const TProp* row = CurrentProperty();
  if (PropertiesHidden || !row || !row->EditorHandler) return;
  // The editor may change the object and so rebuild the rows; row is not used after it.
  row->EditorHandler();
  edit_->SelectAll();
}

void TbrInspForm::RowDoubleClick() {
  const TProp* row = CurrentProperty();
  if (!row) return;
  const std::uint16_t bits = row->TypeBits;
  QString text = row->ValueText;
  // The editor goes before the other kinds, so a row with both opens it rather than stepping its
  // value.
  if (bits & brprop::HasEditor) {
    RunRowEditor();
    return;
  }
  if (bits & brprop::Colour) {
    TColorDialog dialog(this);
    dialog.SetColor(ParseColorText(text));
    if (!dialog.Execute()) return;
    text = FormatColorText(QString::number(dialog.Color()));
  } else if (bits & brprop::Boolean) {
    text = ParseBooleanText(text) ? QStringLiteral("False") : QStringLiteral("True");
  } else if (bits & brprop::Enumeration) {
    if (row->ValueNames.isEmpty()) return;
    // The names are the steps in both forms: with codes, the text shows the name of the code.
    const int at = row->ValueNames.indexOf(text);
    // Steps to the next name and wraps: of three names, index 2 leads to (2 + 1) % 3 = 0. A text
    // not among them is at -1 and also leads to 0.
    text = row->ValueNames[(at + 1) % row->ValueNames.size()];
  } else {
    return;
  }
  edit_->SetText(text);
  CommitRowText(text);
  edit_->SelectAll();
}

void TbrInspForm::EditKeyDown(Word& key) {
  switch (key) {
    case VK_UP:
      if (current_ > 0) SelectRow(current_ - 1);
      break;
    case VK_DOWN:
      if (current_ + 1 < RowCount()) SelectRow(current_ + 1);
      break;
    case VK_ESCAPE:
      if (const TProp* row = CurrentProperty()) edit_->SetText(row->ValueText);
      edit_->SetModified(false);
      break;
    case VK_RETURN:
      if (const TProp* row = CurrentProperty(); row && (row->TypeBits & brprop::HasEditor))
        RunRowEditor();
      else if (edit_->Modified())
        CommitRowText(edit_->GetText());
      edit_->SelectAll();
      break;
    default: return;
  }
  // Zero marks the key as handled; keys not listed above have returned before this and reach the
  // edit box.
  key = 0;
}

void TbrInspForm::ObjectComboDropDown() {
  // Read before the list is cleared, and cut to the plain name: "Title1: TLabel" is looked up as
  // Title1. RebuildRows calls this too, to refill the names before it adds the class.
  const QString shown = objectCombo_->GetText().section(QStringLiteral(": "), 0, 0);
  objectCombo_->Items()->Clear();
  if (OnFillObjectList) OnFillObjectList(objectCombo_->Items());
  objectCombo_->SetItemIndex(objectCombo_->Items()->IndexOf(shown));
}
