// The designer window's frame: its menus, its docking toolbars (standard
// commands, text and frame styles, object tools, alignment) with the state
// they show for the selection, and its status bar. Menu items and buttons
// call the window's commands; those whose dialogs come from elsewhere
// (DesignerWindows) are enabled once their dialog is set.
#include "report/designer/designer_form.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/input_state.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/designer/color_selector.h"
#include "report/designer/designer_clipboard.h"
#include "report/designer/designer_component.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/designer_page.h"
#include "report/designer/inspector.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"
#include "report/windows/docking.h"
#include "report/windows/placement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QString>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWhatsThis>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFontSizes[] = {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16",
                                      "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// The decimal commas are fine as input because SetFrameWidth accepts either separator.
constexpr const char* kFrameWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
constexpr std::uint16_t kAllSides = frTop | frLeft | frBottom | frRight;
// The position in this array is also the index into styleButtons_ and the order of the glyphs and
// hints in BuildToolBars, so all of them must change together.
constexpr TFontStyle kButtonStyles[] = {fsBold, fsItalic, fsUnderline};

// The status shows a text line in one row: the lines of a prepared page end
// with a paragraph mark, and a line may hold breaks or tabs; each run of
// control characters reads as one space.
QString StatusLineText(const QString& line) {
  // A run of control characters only sets gap; the space is written when the next visible
  // character comes. So "A", a line break, a tab and "B" give "A B", and runs at the start or end
  // leave nothing.
  QString text;
  bool gap = false;
  for (const QChar c : line) {
    if (c.category() == QChar::Other_Control) {
      gap = true;
      continue;
    }
    if (gap && !text.isEmpty()) text += u' ';
    gap = false;
    text += c;
  }
  return text;
}

}  // namespace

// Has to run before BuildToolBars, which finds its toolbars through the names collected here in
// toolbarItems_. Items limited by Allows are settled once at this point, while those put in a
// command group are switched later by EnableControls.
void TbrDesignerForm::BuildMenus() {
  mainMenu_ = new TMainMenu(this);
  TMenuItem* root = mainMenu_->Items();
  const TbrDesignerWindows& windows = DesignerWindows();
  // The top entries and submenus get a command that does nothing, because an item with an empty
  // command is disabled and could not be opened.
  const auto menu = [this, root](int caption) { return AddMenuItem(this, root, caption, [] {}); };

  TMenuItem* file = menu(53154);
  // WindowCommand gives an empty command when no dialog is set, and that leaves the item disabled
  // whatever the permission says.
  LinkMenuGlyph(
      AddMenuItem(this, file, 53155, WindowCommand(windows.NewFromTemplate), scCtrl | 'N', Allows(drNewReport, true)),
      QStringLiteral("NEW"));
  LinkMenuGlyph(AddMenuItem(this, file, 53156, [this] { FileOpen(); }, scCtrl | 'O', Allows(drOpenFiles, true)),
                QStringLiteral("OPEN"));
  LinkMenuGlyph(AddMenuItem(this, file, 53157, [this] { FileSave(); }, scCtrl | 'S', Allows(drSave)),
                QStringLiteral("SAVE"));
  AddMenuItem(this, file, 53188, [this] { FileSaveAs(); }, scNone, Allows(drSave));
  AddMenuLine(this, file);
  AddMenuItem(this, file, 53158, WindowCommand(windows.DataDictionary), scNone, Allows(drDictionary, true));
  AddMenuItem(this, file, 53159, WindowCommand(windows.ReportOptions), scNone, Allows(drReportOptions, true));
  AddMenuItem(this, file, 53160, PageOptionsCommand(), scNone, Allows(drPageOptions, true));
  AddMenuLine(this, file);
  LinkMenuGlyph(AddMenuItem(this, file, 53161, [this] { Preview(); }, scCtrl | 'P', Allows(drPreview, true)),
                QStringLiteral("PREVIEW"));
  AddMenuLine(this, file);
  AddMenuItem(this, file, 53162, [this] { Close(); });

  TMenuItem* edit = menu(53163);
  // Undo and Redo depend on the history, not on the selection, but go through the same groups so
  // that one call to EnableControls refreshes them too.
  AddToGroup(TbrCommandGroup::Undo,
             LinkMenuGlyph(AddMenuItem(this, edit, 53164, [this] { Undo(); }, scCtrl | 'Z'), QStringLiteral("UNDO")));
  AddToGroup(TbrCommandGroup::Redo,
             LinkMenuGlyph(AddMenuItem(this, edit, 53165, [this] { Redo(); }, scCtrl | 'Y'), QStringLiteral("REDO")));
  AddMenuLine(this, edit);
  AddToGroup(TbrCommandGroup::CutCopyDelete,
             LinkMenuGlyph(AddMenuItem(this, edit, 53166, [this] { CutSelection(); }, scCtrl | 'X'),
                           QStringLiteral("CUT")));
  AddToGroup(TbrCommandGroup::CutCopyDelete,
             LinkMenuGlyph(AddMenuItem(this, edit, 53167, [this] { CopySelection(); }, scCtrl | 'C'),
                           QStringLiteral("COPY")));
  AddToGroup(TbrCommandGroup::Paste, LinkMenuGlyph(AddMenuItem(this, edit, 53168, [this] { Paste(); }, scCtrl | 'V'),
                                                   QStringLiteral("PASTE")));
  AddToGroup(TbrCommandGroup::CutCopyDelete, AddMenuItem(this, edit, 53169, [this] { DeleteSelection(); }));
  LinkMenuGlyph(AddMenuItem(this, edit, 53170, [this] { SelectAll(); }, scCtrl | 'A'), QStringLiteral("SELECTALL"));
  AddToGroup(TbrCommandGroup::Edit, AddMenuItem(this, edit, 53171, [this] { EditSelectedObject(); }));
  AddMenuLine(this, edit);
  LinkMenuGlyph(AddMenuItem(this, edit, 53172, [this] { AddPage(); }, scNone, Allows(drAddPages, true)),
                QStringLiteral("ADDPAGE"));
  LinkMenuGlyph(AddMenuItem(this, edit, 53192, [this] { AddDialogForm(); }, scNone, Allows(drAddPages, true)),
                QStringLiteral("ADDDIALOG"));
  LinkMenuGlyph(AddMenuItem(this, edit, 53173, [this] { DeletePage(); }, scNone, Allows(drDeletePages, true)),
                QStringLiteral("DELPAGE"));
  AddMenuLine(this, edit);
  AddToGroup(TbrCommandGroup::Order,
             LinkMenuGlyph(AddMenuItem(this, edit, 53174, [this] { BringToFront(); }), QStringLiteral("FRONT")));
  AddToGroup(TbrCommandGroup::Order,
             LinkMenuGlyph(AddMenuItem(this, edit, 53175, [this] { SendToBack(); }), QStringLiteral("BACK")));

  TMenuItem* tools = menu(53176);
  TMenuItem* bars = AddMenuItem(this, tools, 53177, [] {});
  // Each toolbar's item is ticked while the toolbar shows and flips it; the
  // inspector's item stands among them.
  const std::pair<int, const char*> barItems[] = {{53180, "FrameBar"},     {53181, "StandardBar"},
                                                  {53182, "TextBar"},      {53183, "ObjectsBar"},
                                                  {53184, nullptr},        {53185, "AlignmentBar"},
                                                  {53186, "ExtraToolsBar"}};
  TMenuItem* inspectorItem = nullptr;
  for (const auto& [caption, name] : barItems) {
    TMenuItem* item = AddMenuItem(this, bars, caption, [] {});
    // The entry without a name marks the place of the inspector, which is no toolbar and so stays
    // out of toolbarItems_.
    if (!name) {
      inspectorItem = item;
      continue;
    }
    // The toolbar is looked up by name at each click because it does not exist yet when the menu
    // is built.
    item->OnClick = [this, item, barName = QString::fromLatin1(name)](TObject*) {
      auto* bar = dynamic_cast<TbrToolBar*>(FindComponent(barName));
      if (!bar) return;
      bar->SetIsVisible(!bar->IsVisible());
      item->SetChecked(bar->IsVisible());
    };
    // This list also feeds ToolbarNames, so a toolbar added without an entry here would miss
    // having its placement restored and saved.
    toolbarItems_.emplace_back(item, QString::fromLatin1(name));
  }
  // Ticked while the inspector shows; it hides or shows it.
  inspectorItem->SetChecked(InspectorWanted());
  inspectorItem->OnClick = [this, inspectorItem](TObject*) {
    if (inspector_ && inspector_->Visible())
      inspector_->Hide();
    else
      OpenInspector();
    // The tick is read back from the window instead of being flipped, so it is right whatever the
    // call above did; an inspector that does not exist counts as hidden.
    inspectorItem->SetChecked(inspector_ && inspector_->Visible());
  };
  // Ticked while the field list shows.
  TMenuItem* fieldListItem = AddMenuItem(this, bars, 53450, WindowCommand(windows.FieldList));
  // The ticks follow the windows however they went (a floating toolbar's or
  // a tool window's own close box).
  QObject::connect(bars->QtMenu(), &QMenu::aboutToShow, bars->QtMenu(), [this, inspectorItem, fieldListItem] {
    TickToolbarItems();
    inspectorItem->SetChecked(inspector_ && inspector_->Visible());
    TForm* fields = FieldListWindow();
    fieldListItem->SetChecked(fields && fields->Visible());
  });
  TMenuItem* extraTools = AddMenuItem(this, tools, 53178, [] {});
  // The one extra tool needs both its dialog and template mode, which HasExtraTools tests.
  LinkMenuGlyph(AddMenuItem(this, extraTools, 55305, WindowCommand(windows.InsertFields), scNone, HasExtraTools()),
                QStringLiteral("INSERTFIELDS"));
  AddMenuItem(this, tools, 53179, WindowCommand(windows.DesignerOptions));

  // There is no help file: Help contents stays disabled.
  auto* help = new TMenuItem(this);
  help->SetCaption(QStringLiteral("?"));
  root->Add(help);
  AddMenuItem(this, help, 53189, {}, VK_F1);
  LinkMenuGlyph(AddMenuItem(this, help, 53190, [this] { StartHelpTool(); }, scShift | VK_F1),
                QStringLiteral("HELPTOOL"));
  AddMenuItem(this, help, 53187, WindowCommand(windows.About));
  // The menu is handed to the window once it is filled.
  SetMenu(mainMenu_);
}

// The returned function holds its own copy of the window command, taken when the menu or button is
// built. A dialog set after that does not reach items already made. The empty result is what tells
// callers that there is no dialog.
std::function<void()> TbrDesignerForm::WindowCommand(const TbrDesignerWindows::Command& window) {
  if (!window) return {};
  return [this, window] { window(*this); };
}

// Unlike WindowCommand, this looks the dialog up again at each click, so a replaced dialog takes
// effect; only whether there is one is settled at build time.
std::function<void()> TbrDesignerForm::PageOptionsCommand() {
  if (!DesignerWindows().PageOptions) return {};
  return [this] { DesignerWindows().PageOptions(*this); };
}

// Docked once filled: docking fits the bar to its items.
TbrToolBar* TbrDesignerForm::AddToolBar(const QString& name, int caption) {
  // The name is the key by which the menu, the placement code and ShowObjectTools find the toolbar
  // again, so it must match the one listed in BuildMenus.
  auto* bar = new TbrToolBar(this);
  bar->SetName(name);
  bar->SetCaption(LoadLocalizedString(caption));
  bar->SetParent(this);
  return bar;
}

TbrTBButton* TbrDesignerForm::AddToolButton(TbrToolBar* bar, const QString& glyph, int hint,
                                            std::function<void()> command) {
  auto* button = new TbrTBButton(this);
  button->SetParent(bar);
  button->SetLeft(bar->Width() + 100);  // the toolbar orders its items by place: this one goes last
  if (!glyph.isEmpty()) {
    button->SetGlyph(DesignerGlyph(glyph).get());
    // Registers the button under its glyph name, which is how StartHelpTool finds its button. A
    // second button with the same glyph would take over the entry; one without a glyph is not
    // registered.
    commandButtons_[glyph] = button;
  }
  button->SetHint(LoadLocalizedString(hint));
  button->SetShowHint(true);
  button->SetGrayedInactive(false);
  // An empty command would throw when called, so callers that pass {} must put their own OnClick
  // in place of this one.
  button->OnClick = [command = std::move(command)](TObject*) { command(); };
  return button;
}

// groupIndex 0: the button toggles on its own; otherwise one of its group is down.
TbrTBButton* TbrDesignerForm::AddToggleButton(TbrToolBar* bar, const QString& glyph, int hint, int groupIndex) {
  // A button on its own gets a fresh group number, so pressing it releases no other button, and it
  // may come up again. In a shared group one button has to stay down, hence no AllowAllUp there.
  TbrTBButton* button = AddToolButton(bar, glyph, hint, {});
  button->SetGroupIndex(groupIndex ? groupIndex : ++toggleGroups_);
  button->SetAllowAllUp(!groupIndex);
  return button;
}

// Describes the selection as bits: 1 for a single band, 2 for a single text object, 4 for another
// single object, 8 for several objects, and 0x10 in addition when the clipboard holds something.
// One text object with a filled clipboard gives 0x12; no selection and an empty clipboard give 0.
int TbrDesignerForm::SelectionKind() const {
  const std::vector<TbrView*> selection = state_.Selection();
  const int clipboard = ClipboardEmpty() ? 0 : 0x10;
  if (selection.empty()) return clipboard;
  if (selection.size() > 1) return clipboard | 8;
  if (dynamic_cast<const TbrBandView*>(selection.front())) return clipboard | 1;
  return clipboard | (dynamic_cast<const TbrMemoView*>(selection.front()) ? 2 : 4);
}

// Tests the bits from SelectionKind. Frame takes 0xE, everything but a lone band, and only on a
// report page; Text takes 0xA, one text object or several objects of whatever type; Edit takes 7,
// exactly one object. With 0x12, Text gives 0x12 & 0xA = 2 and is enabled.
bool TbrDesignerForm::GroupEnabled(TbrCommandGroup group, int kind) const {
  switch (group) {
    case TbrCommandGroup::Frame: return (kind & 0xE) && CurPage()->PageType == ptReport;
    case TbrCommandGroup::Text: return kind & 0xA;
    case TbrCommandGroup::Order:
    case TbrCommandGroup::CutCopyDelete: return kind & 0xF;
    case TbrCommandGroup::Paste: return kind & 0x10;
    case TbrCommandGroup::Edit: return kind & 7;
    case TbrCommandGroup::Undo: return history_.UndoCount() > 0;
    case TbrCommandGroup::Redo: return history_.RedoCount() > 0;
  }
  return false;
}

// The stored function keeps the bare pointer for every later EnableControls, so the control must
// live as long as the list.
void TbrDesignerForm::AddToGroup(TbrCommandGroup group, TControl* control) {
  groupMembers_.emplace_back(group, [control](bool enabled) { control->SetEnabled(enabled); });
}

void TbrDesignerForm::AddToGroup(TbrCommandGroup group, TMenuItem* item) {
  groupMembers_.emplace_back(group, [item](bool enabled) { item->SetEnabled(enabled); });
}

void TbrDesignerForm::EnableControls() {
  // The kind is worked out once and used for the whole pass, so menu items and buttons of the same
  // group cannot disagree.
  const int kind = SelectionKind();
  for (const auto& [group, setEnabled] : groupMembers_) setEnabled(GroupEnabled(group, kind));
}

// Brings the toolbars in line with the selection. Only a single selected object has its values
// shown; with none or several the toggle buttons fall back to fixed states and the colours to the
// insertion defaults.
void TbrDesignerForm::ShowSelectionStyle() {
  // Filling the boxes can set off their own handlers. The flag makes the font name and size
  // handlers return at once, so that showing a style does not apply it; the guard restores the
  // former value on every way out.
  const QScopedValueRollback<bool> guard(showingStyle_, true);
  EnableControls();
  const std::vector<TbrView*> selection = state_.Selection();
  // Without exactly one object top is null, the cast below then gives null as well, and each later
  // line tests one of the two.
  const TbrView* top = selection.size() == 1 ? selection.back() : nullptr;
  const auto* memo = dynamic_cast<const TbrMemoView*>(top);
  for (int i = 0; i < 3; ++i) styleButtons_[i]->SetDown(memo && memo->Font().Style().testFlag(kButtonStyles[i]));
  if (memo) {
    // The box is written only when its text differs, so a selection with the same font leaves it
    // alone.
    if (fontNameBox_->GetText() != memo->Font().Name()) fontNameBox_->SetText(memo->Font().Name());
    const QString size = QString::number(memo->Font().Size());
    if (fontSizeBox_->GetText() != size) fontSizeBox_->SetText(size);
  }
  const int horizontal = memo ? memo->Alignment & 3 : 0;
  // The buttons are stored by alignment value, not by their order on the toolbar, so the index can
  // be compared directly. Without a text object the value is 0, left.
  for (int i = 0; i < 4; ++i) alignmentButtons_[i]->SetDown(i == horizontal);
  // Without a text object the middle button shows as down. The stored bits can also hold 3, for
  // which no button is down.
  const int vertical = memo ? (memo->Alignment >> 3) & 3 : 1;
  for (int i = 0; i < 3; ++i) verticalButtons_[i]->SetDown(i == vertical);
  rotateButton_->SetDown(memo && (memo->Alignment & 4));
  const TbrInsertionDefaults& style = InsertionDefaults();
  // The order text, fill, frame matches the positions in colorButtons_. An object that is no text
  // still shows its own fill and frame colours, with the default for the text colour.
  const TColor colors[] = {memo ? memo->Font().Color() : style.FontColor, top ? top->FillColor : style.FillColor,
                           top ? top->FrameColor : style.FrameColor};
  for (int i = 0; i < 3; ++i) colorButtons_[i]->SetGlyph(ColorButtonGlyph(i, colors[i]).get());
  // Two significant digits hide the rounding error of the float, so a width stored as 0.1 shows as
  // 0.1. Several objects show "1"; without a selection the box keeps its text.
  if (top) frameWidthBox_->SetText(QString::number(top->FrameWidth, 'g', 2));
  else if (selection.size() > 1) frameWidthBox_->SetText(QStringLiteral("1"));
  // This order must match the one in which BuildToolBars fills frameButtons_.
  const std::uint16_t sides[] = {frTop, frLeft, frBottom, frRight};
  for (int i = 0; i < 4; ++i) frameButtons_[i]->SetDown(top && (top->FrameTyp & sides[i]));
}

// A size that is no whole number is refused and the box shows the size in use again.
void TbrDesignerForm::ApplyFontSize() {
  // Ignores calls that come from ShowSelectionStyle filling the box.
  if (showingStyle_) return;
  bool whole = false;
  // Surrounding blanks are allowed; "12.5", an empty text, 0 and negative numbers are refused.
  const int size = fontSizeBox_->GetText().trimmed().toInt(&whole);
  if (!whole || size <= 0) {
    ShowMessage(QStringLiteral("字体大小必须是正整数"));
    fontSizeBox_->SetText(QString::number(InsertionDefaults().FontSize));
    return;
  }
  // Enter applies a typed size, and the box then takes the list's item of
  // that size as chosen: the size the text objects have already is no step.
  const std::vector<TbrView*> selection = state_.Selection();
  // Objects that are no text count as matching, so a selection without text objects, or an empty
  // one, also ends here and makes no undo step.
  if (std::all_of(selection.begin(), selection.end(), [size](const TbrView* object) {
        const auto* memo = dynamic_cast<const TbrMemoView*>(object);
        return !memo || memo->Font().Size() == size;
      }))
    return;
  ApplyProperty(QStringLiteral("Font.Size"), Variant(size));
}

void TbrDesignerForm::AllFrames() {
  SetFrameSides(kAllSides, true);
}

void TbrDesignerForm::NoFrames() {
  SetFrameSides(kAllSides, false);
}

// Meant for calls that do not come from the button's own click: it flips the button itself and
// then applies the state the button has now. The number is an index into kButtonStyles, 0 to 2.
void TbrDesignerForm::ToggleStyle(int button) {
  TbrTBButton* styleButton = styleButtons_[button];
  styleButton->SetDown(!styleButton->Down());
  SetFontStyle(kButtonStyles[button], styleButton->Down());
}

// The field list opens only on a report page, and nothing happens when no such window is set.
void TbrDesignerForm::ShowFieldList() {
  const TbrDesignerWindows::Command& fieldList = DesignerWindows().FieldList;
  if (fieldList && CurPage()->PageType == ptReport) fieldList(*this);
}

void TbrDesignerForm::ShowStatus() {
  // The selection can change before the status bar has been built.
  if (!statusBar_) return;
  const std::vector<TbrView*> selection = state_.Selection();
  QString place, size, name;
  const int units = settings_.Units;
  const auto pair = [units](int a, int b) {
    // Pixels are written without a space after the semicolon, other units with one.
    return LengthText(a, units) + (units == unPixels ? QStringLiteral(";") : QStringLiteral("; ")) + LengthText(b, units);
  };
  if (selection.size() == 1) {
    const TbrView& object = *selection.front();
    place = pair(object.Left, object.Top);
    size = pair(object.Width, object.Height);
    name = object.Name;
    if (const auto* band = dynamic_cast<const TbrBandView*>(&object))
      name += QStringLiteral(": ") + BandTypeName(band->GetBandType());
    else if (object.Memo->Count() > 0)
      name += QStringLiteral(": ") + StatusLineText(object.Memo->Get(0));
  } else if (!selection.empty()) {
    // For several objects the place is the smallest left and the smallest top, which may come from
    // two different objects. Size and name stay empty and so clear what was shown before.
    int left = selection.front()->Left, top = selection.front()->Top;
    for (const TbrView* object : selection) {
      left = std::min(left, object->Left);
      top = std::min(top, object->Top);
    }
    place = pair(left, top);
  }
  const QString texts[] = {place, size, name};
  // The texts go to panels 1 to 3; panel 0 is left as it is.
  for (int i = 0; i < 3; ++i) statusBar_->Panels()->Items(i + 1)->SetText(texts[i]);
}

void TbrDesignerForm::AddObjectTool(TbrToolBar* bar, int tool, const QString& glyph, const QString& hint) {
  // Shift is read at the moment of the click, and holding it keeps the tool in use after an object
  // has been placed. The hint number 0 is only a filler, replaced by the text below.
  TbrTBButton* button = AddToolButton(bar, glyph, 0, [this, tool] {
    SetTool(tool, CurrentInputShiftState() & ssShift);
  });
  button->SetHint(hint);
  // All tools share group 1, so choosing one releases the previous one.
  button->SetGroupIndex(1);
  button->SetTag(tool);
  // The order of this list is the order in which ShowObjectTools lays the buttons out, and
  // BuildToolBars takes its last entry as the button just added.
  toolButtons_.emplace_back(tool, button);
}

// Builds the docks first, then one toolbar after another, each filled before it is docked. Saved
// placements are restored only when all of them exist, because their places in a row depend on
// each other. BuildMenus must have run before.
void TbrDesignerForm::BuildToolBars() {
  topDock_ = new TbrDock(this);
  topDock_->SetName(QStringLiteral("TopDock"));
  topDock_->SetParent(this);
  topDock_->SetAlign(alTop);
  topDock_->AdjustBounds();  // empty: one pixel deep until the toolbars come
  leftDock_ = new TbrDock(this);
  leftDock_->SetName(QStringLiteral("LeftDock"));
  leftDock_->SetParent(this);
  leftDock_->SetAlign(alLeft);
  leftDock_->AdjustBounds();
  rightDock_ = new TbrDock(this);
  rightDock_->SetName(QStringLiteral("RightDock"));
  rightDock_->SetParent(this);
  rightDock_->SetAlign(alRight);
  rightDock_->AdjustBounds();

  TbrToolBar* standard = AddToolBar(QStringLiteral("StandardBar"), 53082);
  // Buttons limited by a permission go through Gate and stay out of the command groups; otherwise
  // EnableControls would switch them on again.
  Gate(AddToolButton(standard, QStringLiteral("NEW"), 53087, [this] { NewReport(); }), Allows(drNewReport, true));
  Gate(AddToolButton(standard, QStringLiteral("OPEN"), 53088, [this] { FileOpen(); }), Allows(drOpenFiles, true));
  Gate(AddToolButton(standard, QStringLiteral("SAVE"), 53089, [this] { FileSave(); }), Allows(drSave));
  Gate(AddToolButton(standard, QStringLiteral("PREVIEW"), 53090, [this] { Preview(); }), Allows(drPreview, true));
  AddToGroup(TbrCommandGroup::CutCopyDelete,
             AddToolButton(standard, QStringLiteral("CUT"), 53091, [this] { CutSelection(); }));
  AddToGroup(TbrCommandGroup::CutCopyDelete,
             AddToolButton(standard, QStringLiteral("COPY"), 53092, [this] { CopySelection(); }));
  AddToGroup(TbrCommandGroup::Paste, AddToolButton(standard, QStringLiteral("PASTE"), 53093, [this] { Paste(); }));
  AddToGroup(TbrCommandGroup::Undo, AddToolButton(standard, QStringLiteral("UNDO"), 53094, [this] { Undo(); }));
  AddToGroup(TbrCommandGroup::Redo, AddToolButton(standard, QStringLiteral("REDO"), 53095, [this] { Redo(); }));
  AddToGroup(TbrCommandGroup::Order,
             AddToolButton(standard, QStringLiteral("FRONT"), 53096, [this] { BringToFront(); }));
  AddToGroup(TbrCommandGroup::Order, AddToolButton(standard, QStringLiteral("BACK"), 53097, [this] { SendToBack(); }));
  AddToolButton(standard, QStringLiteral("SELECTALL"), 53098, [this] { SelectAll(); });
  Gate(AddToolButton(standard, QStringLiteral("ADDPAGE"), 53099, [this] { AddPage(); }), Allows(drAddPages, true));
  Gate(AddToolButton(standard, QStringLiteral("ADDDIALOG"), 53193, [this] { AddDialogForm(); }),
       Allows(drAddPages, true));
  Gate(AddToolButton(standard, QStringLiteral("DELPAGE"), 53100, [this] { DeletePage(); }),
       Allows(drDeletePages, true));
  // Without a dialog there is no button at all, whereas the menu shows its item disabled.
  if (const std::function<void()> pageOptions = PageOptionsCommand())
    Gate(AddToolButton(standard, QStringLiteral("PAGEOPTIONS"), 53101, pageOptions), Allows(drPageOptions, true));
  gridButton_ = AddToggleButton(standard, QStringLiteral("GRID"), 53102, 0);
  gridButton_->OnClick = [this](TObject*) {
    // The setting alone changes nothing on the screen; the page has to be painted again.
    settings_.GridShow = gridButton_->Down();
    pageView_->Invalidate();
  };
  gridAlignButton_ = AddToggleButton(standard, QStringLiteral("GRIDALIGN"), 53103, 0);
  // Both copies are set: state_ has the value in use, settings_ the one kept with the designer's
  // options.
  gridAlignButton_->OnClick = [this](TObject*) { state_.GridAlign = settings_.GridAlign = gridAlignButton_->Down(); };
  AddToGroup(TbrCommandGroup::Order,
             AddToolButton(standard, QStringLiteral("FITGRID"), 53104, [this] { FitToGrid(); }));
  // The mode takes the next click: the button is never clicked while it is down.
  AddToggleButton(standard, QStringLiteral("HELPTOOL"), 53032, 0)->OnClick = [this](TObject*) { StartHelpTool(); };
  TbrTBButton* close = AddToolButton(standard, QString(), 53106, [this] { Close(); });
  close->SetCaption(LoadLocalizedString(53105));
  close->SetWidth(40);
  // Docked only now, since docking fits the toolbar to its items.
  standard->AddToDock(topDock_);

  TbrToolBar* text = AddToolBar(QStringLiteral("TextBar"), 53083);
  fontNameBox_ = new TbrFontComboBox(this);
  fontNameBox_->SetParent(text);
  // The left values only set the order: 20 puts the name box before the size box at 200, and the
  // buttons added later go behind both.
  fontNameBox_->SetLeft(20);
  fontNameBox_->SetHint(LoadLocalizedString(53121));
  fontNameBox_->OnFontClick = [this](TObject*) {
    // Skipped while ShowSelectionStyle fills the box, which would otherwise write the shown font
    // back to the object.
    if (!showingStyle_) ApplyProperty(QStringLiteral("Font.Name"), Variant(fontNameBox_->GetText()));
  };
  fontNameBox_->OnDblClick = [this](TObject*) { EditFont(); };
  fontSizeBox_ = new TbrComboBox(this);
  fontSizeBox_->SetParent(text);
  fontSizeBox_->SetLeft(200);
  fontSizeBox_->SetWidth(50);
  fontSizeBox_->SetHint(LoadLocalizedString(53120));
  for (const char* size : kFontSizes) fontSizeBox_->Items()->Add(QString::fromLatin1(size));
  fontSizeBox_->OnSelect = [this](TObject*) { ApplyFontSize(); };
  const char* styleGlyphs[] = {"BOLD", "ITALIC", "UNDRLINE"};
  for (int i = 0; i < 3; ++i) {
    const TFontStyle style = kButtonStyles[i];
    TbrTBButton* button = AddToggleButton(text, QString::fromLatin1(styleGlyphs[i]), 53115 + i, 0);
    // The button has already toggled when its handler runs, so Down gives the state wanted.
    button->OnClick = [this, style, button](TObject*) { SetFontStyle(style, button->Down()); };
    styleButtons_[i] = button;
  }
  TbrTBButton* fontColor = AddToolButton(text, QString(), 53118, {});
  fontColor->OnClick = [this, fontColor](TObject*) { PickColor(fontColor, QStringLiteral("Font.Color")); };
  colorButtons_[0] = fontColor;
  AddToolButton(text, QStringLiteral("HIGHLIGHT"), 53119, [] {
    // The hook is looked up at each click, so it may be set after the toolbar was built; without
    // one the button does nothing.
    if (const TbrEditorHookMethod& highlight = DesignerEditorHooks()[ehHighlight]) highlight();
  });
  // Left, centre, right, justified: one group.
  const std::pair<int, int> alignments[] = {{0, 53107}, {2, 53109}, {1, 53108}, {3, 53114}};
  // The buttons stand in the order left, centre, right, but the stored values are 0, 2 and 1, so
  // the glyphs follow the pairs above and not the values.
  const char* alignmentGlyphs[] = {"ALIGNLEFT", "ALIGNCENTER", "ALIGNRIGHT", "ALIGNJUSTIFY"};
  for (int i = 0; i < 4; ++i) {
    const int horizontal = alignments[i].first;
    TbrTBButton* button = AddToggleButton(text, QString::fromLatin1(alignmentGlyphs[i]), alignments[i].second, 2);
    button->OnClick = [this, horizontal](TObject*) { SetTextAlignment(horizontal); };
    // Filed under the alignment value, so the centre button, second on the toolbar, is at index 2.
    // ShowSelectionStyle relies on this.
    alignmentButtons_[horizontal] = button;
  }
  const char* verticalGlyphs[] = {"ALIGNTOP", "ALIGNMIDDLE", "ALIGNBOTTOM"};
  for (int vertical = 0; vertical < 3; ++vertical) {
    // All three are in group 3, apart from the horizontal buttons in group 2, so each set has its
    // own button down.
    TbrTBButton* button = AddToggleButton(text, QString::fromLatin1(verticalGlyphs[vertical]),
                                          vertical == 1 ? 53111 : vertical == 0 ? 53112 : 53113, 3);
    button->OnClick = [this, vertical](TObject*) { SetVerticalAlignment(vertical); };
    verticalButtons_[vertical] = button;
  }
  rotateButton_ = AddToggleButton(text, QStringLiteral("ROTATE"), 53110, 0);
  rotateButton_->OnClick = [this](TObject*) { SetRotated(rotateButton_->Down()); };
  // Every control of the text and frame toolbars acts on a selection of its kind only.
  for (int i = 0; i < text->ControlCount(); ++i) AddToGroup(TbrCommandGroup::Text, text->Controls(i));
  text->AddToDock(topDock_);

  TbrToolBar* frame = AddToolBar(QStringLiteral("FrameBar"), 53081);
  // The sides are independent toggles, and their order here fixes the index in frameButtons_.
  const std::pair<std::uint16_t, int> sides[] = {{frTop, 53122}, {frLeft, 53123}, {frBottom, 53124}, {frRight, 53125}};
  const char* sideGlyphs[] = {"FRAMETOP", "FRAMELEFT", "FRAMEBOTTOM", "FRAMERIGHT"};
  for (int i = 0; i < 4; ++i) {
    const std::uint16_t side = sides[i].first;
    TbrTBButton* button = AddToggleButton(frame, QString::fromLatin1(sideGlyphs[i]), sides[i].second, 0);
    button->OnClick = [this, side, button](TObject*) { SetFrameSides(side, button->Down()); };
    frameButtons_[i] = button;
  }
  AddToolButton(frame, QStringLiteral("FRAMEALL"), 53126, [this] { AllFrames(); });
  AddToolButton(frame, QStringLiteral("FRAMENONE"), 53127, [this] { NoFrames(); });
  TbrTBButton* fill = AddToolButton(frame, QString(), 53128, {});
  fill->OnClick = [this, fill](TObject*) { PickColor(fill, QStringLiteral("FillColor")); };
  TbrTBButton* frameColor = AddToolButton(frame, QString(), 53129, {});
  frameColor->OnClick = [this, frameColor](TObject*) { PickColor(frameColor, QStringLiteral("FrameColor")); };
  // Index 0 is the text colour set above, 1 the fill and 2 the frame; ColorButtonGlyph gets the
  // same numbers in ShowSelectionStyle.
  colorButtons_[1] = fill;
  colorButtons_[2] = frameColor;
  // The six line styles drop down below their button.
  auto* lineStyles = new TPopupMenu(this);
  // The texts are indexed by the style's value, so a new style needs its text at the matching
  // place.
  const char* lineStyleTexts[] = {"━━━", "─ ─ ─", "┈┈┈", "─ · ─", "─ ·· ─", "═══"};
  for (std::uint16_t style = frameSolid; style <= frameDouble; ++style) {
    auto* item = new TMenuItem(this);
    item->SetCaption(QString::fromUtf8(lineStyleTexts[style]));
    // The loop variable is captured by value; a reference would be dead by the time an item is
    // clicked.
    item->OnClick = [this, style](TObject*) { SetFrameStyle(style); };
    lineStyles->Items()->Add(item);
  }
  TbrTBButton* lineStyle = AddToolButton(frame, QStringLiteral("LINESTYLE"), 53191, {});
  lineStyle->OnClick = [lineStyle, lineStyles](TObject*) {
    // The popup takes screen coordinates, so the lower left corner of the button is converted
    // first.
    const TPoint below = lineStyle->ClientToScreen(TPoint{0, lineStyle->Height()});
    lineStyles->Popup(below.X, below.Y);
  };
  frameWidthBox_ = new TbrComboBox(this);
  frameWidthBox_->SetParent(frame);
  frameWidthBox_->SetLeft(frame->Width() + 100);  // last, as the buttons are placed
  frameWidthBox_->SetWidth(50);
  frameWidthBox_->SetHint(LoadLocalizedString(53130));
  for (const char* width : kFrameWidths) frameWidthBox_->Items()->Add(QString::fromLatin1(width));
  frameWidthBox_->OnSelect = [this](TObject*) { SetFrameWidth(frameWidthBox_->GetText()); };
  // Runs after the last control has been added, since a later one would never be enabled or
  // disabled with the others.
  for (int i = 0; i < frame->ControlCount(); ++i) AddToGroup(TbrCommandGroup::Frame, frame->Controls(i));
  // Placed in the same row right behind the text toolbar, whose position and width are settled
  // only once it is docked.
  frame->DockTo(topDock_, text->Left() + text->Width(), text->Top());

  TbrToolBar* objects = AddToolBar(QStringLiteral("ObjectsBar"), 53084);
  AddObjectTool(objects, SelectTool, QStringLiteral("SELECT"), LoadLocalizedString(53132));
  AddObjectTool(objects, brtype::Memo, QStringLiteral("TEXT"), LoadLocalizedString(53133));
  // Bands and subreports are offered in template mode only; without it the tools have no button
  // and ToolButton gives null for them.
  if (TemplateMode()) AddObjectTool(objects, brtype::Band, QStringLiteral("BAND"), LoadLocalizedString(53134));
  AddObjectTool(objects, brtype::Picture, QStringLiteral("PICTURE"), LoadLocalizedString(53135));
  if (TemplateMode()) AddObjectTool(objects, brtype::SubReport, QStringLiteral("SUBREPORT"), LoadLocalizedString(53136));
  AddObjectTool(objects, LineTool, QStringLiteral("LINE"), LoadLocalizedString(53137));
  for (int i = 0; i < AddInObjectCount(); ++i) {
    const TbrAddInObjectInfo& addIn = AddInObject(i);
    bool numeric = false;
    // An add-in's hint is either the number of a localized string or the text itself; if it does
    // not convert as a whole, it is shown as it stands.
    const int hintId = addIn.Hint.toInt(&numeric);
    QString shortName = addIn.ClassName;
    // Only a leading "Tbr" is cut off. A class named TbrGauge would look for the glyph GAUGE and,
    // without one, show "Ga".
    shortName.remove(0, shortName.startsWith(QStringLiteral("Tbr")) ? 3 : 0);
    // Without a picture of its own the designer's "BR_" + the upper-case short name shows, else two letters.
    const QString glyph = shortName.toUpper();
    const bool drawnHere = !addIn.Bitmap && !DesignerGlyph(glyph)->Empty();
    // The tool number is the add-in's index plus AddInToolBase; ShowObjectTools subtracts the base
    // again to find the add-in.
    AddObjectTool(objects, AddInToolBase + i, drawnHere ? glyph : QString(),
                  numeric ? LoadLocalizedString(hintId) : addIn.Hint);
    TbrTBButton* button = toolButtons_.back().second;
    if (addIn.Bitmap) button->SetGlyph(addIn.Bitmap);
    else if (!drawnHere) button->SetCaption(shortName.left(2));
    button->SetVisible(!addIn.DialogControl);  // until a dialog form shows
  }
  objects->AddToDock(leftDock_);

  TbrToolBar* alignment = AddToolBar(QStringLiteral("AlignmentBar"), 53085);
  // The command value also picks the glyph name and the hint number, so renumbering the commands
  // would change both. The values between the two ends must have no gaps.
  for (int command = AlignLeftEdges; command <= AlignBottomEdges; ++command)
    AddToolButton(alignment, QStringLiteral("ALIGN") + QString::number(command), 53137 + command,
                  [this, command] { AlignSelection(command); });
  alignment->AddToDock(rightDock_);
  rightDock_->AdjustBounds();
  ToolButton(SelectTool)->SetDown(true);

  // One button per extra-tools menu item; without any the toolbar stays hidden.
  TbrToolBar* extraTools = AddToolBar(QStringLiteral("ExtraToolsBar"), 53086);
  // This test also guarantees that the command is not empty.
  if (HasExtraTools())
    AddToolButton(extraTools, QStringLiteral("INSERTFIELDS"), 55305, WindowCommand(DesignerWindows().InsertFields));
  extraTools->AddToDock(topDock_);
  extraTools->DockTo(topDock_, standard->Left() + standard->Width(), standard->Top());
  extraTools->SetIsVisible(HasExtraTools());
  for (const QString& name : ToolbarNames()) {
    auto* bar = dynamic_cast<TbrToolBar*>(FindComponent(name));
    // A restored placement can make the extra-tools toolbar visible again, so it is hidden once
    // more when there is nothing in it.
    RestoreToolbarPlacement(bar);
    if (name == u"ExtraToolsBar" && !HasExtraTools()) bar->SetIsVisible(false);
  }
  // A separate pass, because a toolbar can settle in its row only after all the others have been
  // put back. The docks then fit themselves to the result, and the menu ticks are read last.
  for (const QString& name : ToolbarNames()) dynamic_cast<TbrToolBar*>(FindComponent(name))->SettleInRow();
  for (TbrDock* dock : {topDock_, leftDock_, rightDock_}) dock->AdjustBounds();
  TickToolbarItems();

  colorSelector_ = new TColorSelector(this);
  // One selector serves all three colour buttons; colorProperty_, set by PickColor, says which
  // property the chosen colour goes to.
  colorSelector_->OnColorSelected = [this](TColorSelector* selector) {
    ApplyProperty(colorProperty_, Variant(static_cast<int>(selector->SelectedColor())));
  };
}

bool TbrDesignerForm::HasExtraTools() const { return TemplateMode() != 0 && DesignerWindows().InsertFields; }

void TbrDesignerForm::TickToolbarItems() {
  // Every name in the list must have its toolbar by now, so this cannot be called before
  // BuildToolBars has created them all.
  for (const auto& [item, name] : toolbarItems_)
    item->SetChecked(dynamic_cast<TbrToolBar*>(FindComponent(name))->IsVisible());
}

// The names come in the order of the menu items, without the inspector.
QStringList TbrDesignerForm::ToolbarNames() const {
  QStringList names;
  for (const auto& [item, name] : toolbarItems_) names << name;
  return names;
}

// An empty extra-tools toolbar was hidden for want of tools, not by the user.
void TbrDesignerForm::SaveToolbarPlacements() {
  for (const QString& name : ToolbarNames()) {
    auto* bar = dynamic_cast<TbrToolBar*>(FindComponent(name));
    if (name != u"ExtraToolsBar" || bar->ControlCount() > 1) SaveToolbarPlacement(bar);  // a tool besides the grip
  }
}

// Settles a button once, when the toolbar is built. A command that is not allowed is either hidden
// or greyed, as the designer component asks; without such a component it is greyed.
void TbrDesignerForm::Gate(TControl* control, bool allowed) {
  if (allowed) return;
  const TbrDesigner* host = TheDesignerComponent();
  if (host && host->HideDisabledButtons)
    control->SetVisible(false);
  else
    control->SetEnabled(false);
}

// Switches the object toolbar between the tools for a dialog form and those for a report page,
// then lays it out and fits its dock or floating window again. The select tool shows in both.
void TbrDesignerForm::ShowObjectTools(bool dialogForm) {
  auto* bar = dynamic_cast<TbrToolBar*>(FindComponent(QStringLiteral("ObjectsBar")));
  // Aligned together once placed, the tools shown keep their order after the select tool.
  bar->DisableAlign();
  for (const auto& [tool, button] : toolButtons_) {
    // The add-in is looked up only for numbers from AddInToolBase up; the built-in tools are never
    // dialog controls.
    const bool dialogControl = tool >= AddInToolBase && AddInObject(tool - AddInToolBase).DialogControl;
    if (tool != SelectTool) button->SetVisible(dialogControl == dialogForm);
  }
  bar->ArrangeControls();
  const bool vertical = bar->DockOrientation() == 3;
  // Starts beyond every place used so far and adds each button's length, so the places rise in
  // list order. On a vertical bar of 30 by 200 the first button goes to 230 and, being 24 high,
  // the next to 254; aligning then closes the gaps.
  int place = bar->Width() + bar->Height();
  for (const auto& [tool, button] : toolButtons_) {
    if (!button->Visible()) continue;
    if (vertical) button->SetTop(place);
    else button->SetLeft(place);
    place += vertical ? button->Height() : button->Width();
  }
  bar->EnableAlign();
  bar->AdjustBounds();
  // The tool in use may just have been hidden; the select tool replaces it, so that a click cannot
  // place an object of the wrong kind of page.
  if (const TbrTBButton* inUse = ToolButton(state_.Tool); inUse && !inUse->Visible()) SetTool(SelectTool, false);
  // The bar's size may have changed with its buttons: a docked bar has its dock fitted again, a
  // floating one its window.
  if (TbrDock* dock = bar->Dock()) {
    dock->AdjustBounds();
  } else if (TbrFloatWindow* window = bar->GetFloatWindow()) {
    window->Hold(bar, bar->Width(), bar->Height());
  }
}

// Gives null for a tool without a button, so callers have to test the result.
TbrTBButton* TbrDesignerForm::ToolButton(int tool) const {
  for (const auto& [buttonTool, button] : toolButtons_)
    if (buttonTool == tool) return button;
  return nullptr;
}

void TbrDesignerForm::SetTool(int tool, bool sticky) {
  state_.Tool = tool;
  // The select tool never counts as sticky, even when Shift was held.
  state_.StickyTool = tool != SelectTool && sticky;
  // The button is pressed here as well because the tool can be set from code and not only by a
  // click.
  if (TbrTBButton* button = ToolButton(tool)) button->SetDown(true);
}

void TbrDesignerForm::PickColor(TControl* button, const QString& property) {
  // Set before the selector shows, since the handler for a chosen colour reads it later.
  colorProperty_ = property;
  // The button's coordinates are relative to the button, the selector's to the form, so the point
  // goes by way of the screen.
  const TPoint below = ScreenToClient(button->ClientToScreen(TPoint{0, button->Height()}));
  colorSelector_->SetLeft(below.X);
  colorSelector_->SetTop(below.Y);
  colorSelector_->BringToFront();
  colorSelector_->SetVisible(true);
}

namespace {

// Lets the help button up again when the what's-this mode ends, however it ends.
class TbrHelpModeWatch : public QObject {
public:
  explicit TbrHelpModeWatch(TbrTBButton* button) : button_(button) {
    // Installed on the application because the end of the mode may be reported to another object
    // than the button. Qt removes the filter when this object is destroyed.
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LeaveWhatsThisMode) button_->SetDown(false);
    // False lets every event go on to its receiver; the watch only looks on.
    return false;
  }

private:
  // Not owned; the button has to outlive the watch.
  TbrTBButton* button_;
};

}  // namespace

// There is no help file: the help tool shows what a control tells of itself.
void TbrDesignerForm::StartHelpTool() {
  // The lookup needs the button that BuildToolBars registered under this glyph, also when the
  // command comes from the menu.
  TbrTBButton* button = commandButtons_.at(QStringLiteral("HELPTOOL"));
  // One watch serves every later use; a new one each time would only replace a filter that does
  // the same.
  if (!helpModeWatch_) helpModeWatch_ = std::make_unique<TbrHelpModeWatch>(button);
  // Pressed explicitly, because the command can also come from the menu or its shortcut.
  button->SetDown(true);
  if (!QWhatsThis::inWhatsThisMode()) QWhatsThis::enterWhatsThisMode();
}
