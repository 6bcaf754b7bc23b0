// The editor window built in code: menu, tool bar, format bar, ruler, inner
// editor and status bar, their captions and hints from the family's texts,
// what the caller's EditorOptions show, and the layout on resize.
#include "controls/richedit/rich_edit_form.h"

#include "controls/edit/combo_box.h"
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/header_footer.h"
#include "controls/richedit/rich_edit_glyphs.h"
#include "controls/richedit/ruler.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/bevel.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <utility>

namespace {

// Builds a complete editor window around an inner rich edit that is set up like the calling
// control. The constructor creates the menus, bars, editor and pictures in turn, and the handlers
// created on the way reach the controls through the form's fields when they run. Many commands act
// on RichEdit1 and then call UpdateEditorState, so buttons and menu entries follow the text. The
// colour table feeds both the colour menu and its swatches.
struct ColourEntry {
  const char* name;
  TColor color;
};

// The colour menu; Automatic takes the editor's font colour when shown.
constexpr ColourEntry kColours[] = {
    {"Black", 0},           {"Maroon", 128},       {"Green", 32768},     {"Olive", 32896},
    {"Navy", 8388608},      {"Purple", 8388736},   {"Teal", 8421376},    {"Gray", 8421504},
    {"Silver", 12632256},   {"Red", 255},          {"Lime", 65280},      {"Yellow", 65535},
    {"Blue", 16711680},     {"Fuchsia", 16711935}, {"Aqua", 16776960},   {"White", 16777215},
    {"Automatic", 0}};

constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

// The order matters: BuildImages needs the entries made by BuildMenu, and the handlers made by the
// menu and bar builders refer to RichEdit1, which exists only after BuildEditor. The form's own
// events are attached last, when the controls they may touch are in place. caller must not be null
// and has to outlive the form.
TdcRichEditForm::TdcRichEditForm(TComponent* owner, TdcCustomRichEdit* caller) : TForm(owner), caller_(caller) {
  SetName(QStringLiteral("dcRichEditForm"));
  SetCaption(QStringLiteral("Edit Rich Text"));
  SetBounds(0, 0, 610, 455);
  SetKeyPreview(true);
  BuildMenu();
  BuildToolbar();
  BuildFormatBar();
  StatusBar = new TStatusBar(this);
  StatusBar->SetParent(this);
  for (const auto& [width, bevel] : {std::pair{0, pbNone}, {32, pbLowered}, {32, pbLowered}, {18, pbNone}}) {
    TStatusPanel* panel = StatusBar->Panels()->Add();
    panel->SetWidth(width);
    panel->SetBevel(bevel);
  }
  BuildEditor();
  BuildImages();
  OnResize = [this](TObject*) { FormResize(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TObject*, TCloseAction&) {
    RestoreHints();
    RestoreUserButtons();
  };
}

// RestoreHints also runs from OnClose, so it has to tolerate a second call. This one covers a form
// destroyed without having been closed.
TdcRichEditForm::~TdcRichEditForm() { RestoreHints(); }

void TdcRichEditForm::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  // Makes an entry owned by the form and appends it to parent. An empty click leaves it without a
  // handler, as the top-level entries and separators need. Entries appear in the order of the
  // calls.
  const auto item = [this](TMenuItem* parent, TShortCut shortCut, std::function<void()> click) {
    auto* made = new TMenuItem(this);
    made->SetShortCut(shortCut);
    if (click) made->OnClick = [click = std::move(click)](TObject*) { click(); };
    parent->Add(made);
    return made;
  };
  const auto line = [&](TMenuItem* parent) {
    TMenuItem* made = item(parent, scNone, {});
    made->SetCaption(QStringLiteral("-"));
    return made;
  };
  const auto ctrl = [](char key) { return ShortCut(static_cast<Word>(key), TShiftState(ssCtrl)); };
  TMenuItem* root = MainMenu1->Items();
  File1 = item(root, scNone, {});
  Load1 = item(File1, scNone, [this] { Load1Click(); });
  SaveAs1 = item(File1, scNone, [this] { SaveAs1Click(); });
  SaveExit1 = item(File1, ctrl('S'), [this] { SaveExit1Click(); });
  FileSep1 = line(File1);
  Print1 = item(File1, ctrl('P'), [this] { Print1Click(); });
  PageSetup1 = item(File1, scNone, [this] { PageSetup1Click(); });
  FileSep2 = line(File1);
  Exit1 = item(File1, scNone, [this] { Exit1Click(); });

  // Wraps a command so that the state of buttons and entries is refreshed right after it. The
  // commands capture the form rather than the editor, because RichEdit1 is not created yet while
  // the menu is being built.
  const auto edit = [this](std::function<void()> command) {
    return [this, command = std::move(command)] {
      command();
      UpdateEditorState();
    };
  };
  Edit1 = item(root, scNone, {});
  // Refreshes the entries just before the Edit menu opens, since the clipboard or the undo history
  // may have changed without a command from this window.
  QObject::connect(Edit1->QtMenu(), &QMenu::aboutToShow, Edit1->QtMenu(), [this] { UpdateEditorState(); });
  Undo1 = item(Edit1, ctrl('Z'), edit([this] { RichEdit1->Undo(); }));
  Redo1 = item(Edit1, ctrl('Y'), edit([this] { RichEdit1->Redo(); }));
  line(Edit1);
  Cut1 = item(Edit1, ctrl('X'), edit([this] { RichEdit1->CutToClipboard(); }));
  Copy1 = item(Edit1, ctrl('C'), edit([this] { RichEdit1->CopyToClipboard(); }));
  Paste1 = item(Edit1, ctrl('V'), edit([this] { RichEdit1->PasteFromClipboard(); }));
  Clear1 = item(Edit1, scNone, edit([this] { RichEdit1->ClearSelection(); }));
  SelectAll1 = item(Edit1, ctrl('A'), edit([this] { RichEdit1->SelectAll(); }));
  line(Edit1);
  Find1 = item(Edit1, ctrl('F'), edit([this] { RichEdit1->ExecuteFindDialog(); }));
  FindNext1 = item(Edit1, ShortCut(VK_F3, {}), edit([this] { RichEdit1->FindNext(); }));
  Replace1 = item(Edit1, ctrl('H'), edit([this] { RichEdit1->ExecuteReplaceDialog(); }));

  View1 = item(root, scNone, {});
  Toolbar1 = item(View1, scNone, [this] { ViewToggle(Toolbar1); });
  FormatBar1 = item(View1, scNone, [this] { ViewToggle(FormatBar1); });
  StatusBar1 = item(View1, scNone, [this] { ViewToggle(StatusBar1); });
  Ruler1 = item(View1, scNone, [this] { ViewToggle(Ruler1); });
  // The bars start out shown, so their entries start checked.
  for (TMenuItem* entry : {Toolbar1, FormatBar1, StatusBar1, Ruler1}) entry->SetChecked(true);

  Insert1 = item(root, scNone, {});
  Object1 = item(Insert1, scNone, edit([this] { RichEdit1->InsertObjectDialog(); }));
  Format1 = item(root, scNone, {});
  Font1 = item(Format1, scNone, edit([this] { RichEdit1->ExecuteFontDialog(); }));
  // Shares its handler with the format bar's bullet button, so both ways do the same; no wrapper
  // is used here.
  BulletStyle1 = item(Format1, scNone, [this] { BulletButtonClick(); });
  Paragraph1 = item(Format1, scNone, edit([this] { RichEdit1->ExecuteParagraphDialog(); }));
  Tabs1 = item(Format1, scNone, edit([this] { RichEdit1->ExecuteTabDialog(); }));
  Tools1 = item(root, scNone, {});
  Spelling1 = item(Tools1, scNone, edit([this] { RichEdit1->SpellCheck(); }));
  SetMenu(MainMenu1);

  PopupMenu1 = new TPopupMenu(this);
  for (const ColourEntry& entry : kColours) {
    auto* colour = new TMenuItem(this);
    colour->SetCaption(QString::fromLatin1(entry.name));
    colour->SetTag(entry.color);
    // The tag is read at the click, not when the menu is built, so a colour assigned to Automatic
    // later on is the one applied.
    colour->OnClick = [this, colour](TObject*) { ColorChosen(static_cast<TColor>(colour->Tag())); };
    PopupMenu1->Items()->Add(colour);
  }
}

namespace {

// The button belongs to the bar's owner, the form, while the bar is its parent and left is counted
// within the bar. Buttons are 23 wide, so neighbours in a group lie 23 apart, as at 108, 131 and
// 154.
TSpeedButton* MakeSpeedButton(TWinControl* bar, TdcRichEditGlyph glyph, int left, std::function<void()> click) {
  auto* button = new TSpeedButton(bar->Owner());
  button->SetParent(bar);
  button->SetBounds(left, 1, 23, 22);
  button->SetFlat(true);
  TBitmap picture;
  picture.SetImage(RichEditGlyph(glyph));
  button->SetGlyph(&picture);
  if (click) button->OnClick = [click = std::move(click)](TObject*) { click(); };
  return button;
}

TBevel* MakeBevel(TWinControl* parent, TBevelShape shape, int left, int top, int width, int height) {
  // A bar's owner is the form, which then owns the bevel too. When the parent is the form itself,
  // and that was created with a null owner as Execute does, the form becomes the owner, so the
  // bevel is still freed with it.
  auto* bevel = new TBevel(parent->Owner() ? parent->Owner() : parent);
  bevel->SetParent(parent);
  bevel->SetShape(shape);
  bevel->SetBounds(left, top, width, height);
  return bevel;
}

TPanel* MakeBar(TForm* form, int height) {
  auto* bar = new TPanel(form);
  bar->SetParent(form);
  bar->SetBevelOuter(bvNone);
  // A panel can draw its caption, so it is cleared to keep the bar blank.
  bar->SetCaption(QString());
  bar->SetHeight(height);
  return bar;
}

}  // namespace

void TdcRichEditForm::BuildToolbar() {
  ToolBarBevel = MakeBevel(this, bsTopLine, 0, 0, 610, 2);
  Toolbar = MakeBar(this, 24);
  using G = TdcRichEditGlyph;
  // The same wrapper as in BuildMenu: run the command, then refresh the state. RichEdit1 does not
  // exist yet here either and is looked up at the click.
  const auto update = [this](std::function<void()> command) {
    return [this, command = std::move(command)] {
      command();
      UpdateEditorState();
    };
  };
  NewButton = MakeSpeedButton(Toolbar, G::New, 4, [this] { NewButtonClick(); });
  LoadButton1 = MakeSpeedButton(Toolbar, G::Load, 27, [this] { Load1Click(); });
  SaveAsButton = MakeSpeedButton(Toolbar, G::SaveAs, 50, [this] { SaveAs1Click(); });
  PrintButton = MakeSpeedButton(Toolbar, G::Print, 27, [this] { Print1Click(); });
  FindButton = MakeSpeedButton(Toolbar, G::Find, 56, update([this] { RichEdit1->ExecuteFindDialog(); }));
  SpellButton = MakeSpeedButton(Toolbar, G::Spell, 79, update([this] { RichEdit1->SpellCheck(); }));
  CutButton = MakeSpeedButton(Toolbar, G::Cut, 108, update([this] { RichEdit1->CutToClipboard(); }));
  CopyButton = MakeSpeedButton(Toolbar, G::Copy, 131, update([this] { RichEdit1->CopyToClipboard(); }));
  PasteButton = MakeSpeedButton(Toolbar, G::Paste, 154, update([this] { RichEdit1->PasteFromClipboard(); }));
  UndoButton = MakeSpeedButton(Toolbar, G::Undo, 183, update([this] { RichEdit1->Undo(); }));
  RedoButton = MakeSpeedButton(Toolbar, G::Redo, 206, update([this] { RichEdit1->Redo(); }));
  // Load and save start hidden. The print button occupies the same left position, 27, as the load
  // button, so showing all of them calls for moving the buttons after it.
  LoadButton1->SetVisible(false);
  SaveAsButton->SetVisible(false);
  UserButtonBevel = MakeBevel(Toolbar, bsLeftLine, 231, 2, 2, 20);
  // The divider at 231, just past the redo button that ends at 229, stays hidden at first.
  UserButtonBevel->SetVisible(false);
}

void TdcRichEditForm::BuildFormatBar() {
  FormatBarBevel = MakeBevel(this, bsTopLine, 0, 0, 610, 2);
  FormatBar = MakeBar(this, 26);
  FontNameCombo = new TdcDBComboBox(this);
  FontNameCombo->SetParent(FormatBar);
  FontNameCombo->SetBounds(4, 2, 241, 21);
  FontNameCombo->SetSorted(true);
  FontNameCombo->SetDropDownCount(20);
  // select tells a real choice from a list that was merely closed; without the test, closing the
  // list would apply the shown font to the selection. The size list below works the same way.
  FontNameCombo->OnCloseUp = [this](TdcDBCustomComboBox*, bool select) {
    if (select) FontNameChosen(FontNameCombo->Text());
  };
  FontSizeCombo = new TdcDBComboBox(this);
  FontSizeCombo->SetParent(FormatBar);
  FontSizeCombo->SetBounds(249, 2, 50, 21);
  FontSizeCombo->SetDropDownCount(8);
  // Sizes are added as text, and the handler receives the text of the box, not an index into the
  // table.
  for (int size : kFontSizes) FontSizeCombo->Items()->Add(QString::number(size));
  FontSizeCombo->OnCloseUp = [this](TdcDBCustomComboBox*, bool select) {
    if (select) FontSizeChosen(FontSizeCombo->Text());
  };
  using G = TdcRichEditGlyph;
  BoldButton = MakeSpeedButton(FormatBar, G::Bold, 306, [this] { BoldButtonClick(); });
  ItalicButton = MakeSpeedButton(FormatBar, G::Italic, 329, [this] { ItalicButtonClick(); });
  UnderlineButton = MakeSpeedButton(FormatBar, G::Underline, 352, [this] { UnderlineButtonClick(); });
  ColorButton = MakeSpeedButton(FormatBar, G::Color, 375, [this] {
    // Opens the menu under the button: the point one pixel left of it and at its full height is
    // converted to screen coordinates, which Popup expects.
    const TPoint corner = ColorButton->ClientToScreen(TPoint{-1, ColorButton->Height()});
    PopupMenu1->Popup(corner.X, corner.Y);
  });
  MakeBevel(FormatBar, bsLeftLine, 401, 2, 2, 22);
  LeftButton = MakeSpeedButton(FormatBar, G::Left, 406, [this] { AlignButtonClick(LeftButton); });
  CenterButton = MakeSpeedButton(FormatBar, G::Center, 429, [this] { AlignButtonClick(CenterButton); });
  RightButton = MakeSpeedButton(FormatBar, G::Right, 452, [this] { AlignButtonClick(RightButton); });
  JustifyButton = MakeSpeedButton(FormatBar, G::Justify, 475, [this] { AlignButtonClick(JustifyButton); });
  // One shared group without AllowAllUp makes the alignments exclusive: pressing one releases the
  // others, and one stays down.
  for (TSpeedButton* button : {LeftButton, CenterButton, RightButton, JustifyButton}) button->SetGroupIndex(4);
  BulletButton = MakeSpeedButton(FormatBar, G::Bullet, 504, [this] { BulletButtonClick(); });
  HighlightButton = MakeSpeedButton(FormatBar, G::Highlight, 528, [this] { HighlightButtonClick(); });
  for (TSpeedButton* button : {BoldButton, ItalicButton, UnderlineButton, BulletButton, HighlightButton}) {
    button->SetGroupIndex(button == BoldButton ? 1 : button == ItalicButton ? 3 : button == UnderlineButton ? 2 : 5);
    // Lets a pressed button be released by a second click. Bold, italic and underline each have a
    // group of their own, so they switch independently of one another.
    button->SetAllowAllUp(true);
  }
}

namespace {

// A picture on the list's see-through colour.
void AddPicture(TImageList* list, const std::function<void(QPainter&)>& draw) {
  // The size must match the 16 by 16 lists. The format has no alpha channel; transparency comes
  // from the fuchsia background, which AddMasked takes as the mask, so a drawing must not use that
  // colour itself.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(ColorToQColor(clFuchsia));
  QPainter painter(&image);
  draw(painter);
  // Painting has to end before the image is handed on, as an active painter still holds it.
  painter.end();
  TBitmap bitmap;
  bitmap.SetImage(image);
  list->AddMasked(&bitmap, clFuchsia);
}

}  // namespace

// Runs after BuildMenu, because it sets image indexes on the entries and walks through the colour
// menu.
void TdcRichEditForm::BuildImages() {
  ImageList1 = new TImageList(16, 16, this);
  using G = TdcRichEditGlyph;
  const std::pair<TMenuItem*, G> pictures[] = {
      {Load1, G::Load}, {SaveAs1, G::SaveAs}, {Print1, G::Print},  {Undo1, G::Undo},       {Redo1, G::Redo},
      {Cut1, G::Cut},   {Copy1, G::Copy},     {Paste1, G::Paste},  {Find1, G::Find},       {Spelling1, G::Spell},
      {BulletStyle1, G::Bullet}};
  for (const auto& [entry, glyph] : pictures) {
    // The init capture copies glyph, since a structured binding cannot be captured directly in
    // C++17.
    AddPicture(ImageList1, [glyph = glyph](QPainter& painter) { painter.drawImage(0, 0, RichEditGlyph(glyph)); });
    // The picture just added is the last one, so its index is the count less one.
    entry->SetImageIndex(ImageList1->Count() - 1);
  }
  ColourSwatches = new TImageList(16, 16, this);
  for (int i = 0; i < PopupMenu1->Items()->Count(); ++i) {
    TMenuItem* entry = PopupMenu1->Items()->Items(i);
    AddPicture(ColourSwatches, [entry](QPainter& painter) {
      painter.setPen(Qt::black);
      // The swatch shows the tag as it is now; a tag changed later needs its picture redrawn.
      painter.setBrush(ColorToQColor(static_cast<TColor>(entry->Tag())));
      painter.drawRect(1, 2, 13, 11);
    });
    // One swatch is added per entry in menu order, so the entry's position is also its picture's
    // index.
    entry->SetImageIndex(i);
  }
  PopupMenu1->SetImages(ColourSwatches);
}

void TdcRichEditForm::BuildEditor() {
  // The inner editor comes first, because the ruler is constructed with it. The form owns the
  // editor.
  RichEdit1 = caller_->NewEditor(this);
  Ruler = new TdcRulerPanel(caller_, RichEdit1);
  Ruler->SetParent(this);
  Ruler->SetBounds(0, 0, ClientWidth(), Screen->PixelsPerInch() > 96 ? 27 : 25);
  RulerBevel = MakeBevel(this, bsTopLine, 0, 0, 610, 2);
  RichEdit1->SetName(QStringLiteral("RichEdit1"));
  RichEdit1->SetParent(this);
  RichEdit1->SetOleOptions(caller_->OleOptions());
  RichEdit1->SetScrollBars(rsbVertical);
  RichEdit1->SetWordWrap(caller_->WordWrap());
  // Placed below the ruler and 62 pixels for the bars and bevels: with a ruler of 25 the top is
  // 87. FormResize is attached to settle the layout later.
  RichEdit1->SetBounds(0, Ruler->Height() + 62, 595, 330);
  RichEdit1->SetTabOrder(3);
  // The popup options are bit numbers, not masks, hence the shifts.
  RichEdit1->SetPopupOptions((1u << rpoPopupCut) | (1u << rpoPopupCopy) | (1u << rpoPopupPaste) |
                             (1u << rpoPopupFont) | (1u << rpoPopupBullet) | (1u << rpoPopupParagraph));
  RichEdit1->SetEditorCaption(QStringLiteral("Edit Rich Text"));
  // Selection changes are ignored while the editor is hidden, so they do not refresh the bars.
  RichEdit1->OnSelectionChange = [this](TObject*) {
    if (RichEdit1->Visible()) UpdateEditorState();
  };
  SetCaption(caller_->EditorCaption());
  RichEdit1->Font()->Assign(caller_->Font());
  // The document has a default font of its own, so the caller's font is set both on the control
  // and on the document.
  RichEdit1->Document()->setDefaultFont(caller_->Font()->ToQFont());
  // Assign copies the texts, margin, font and separator, so the inner editor has its own header
  // and footer rather than sharing the caller's objects.
  RichEdit1->PrintHeader()->Assign(caller_->PrintHeader());
  RichEdit1->PrintFooter()->Assign(caller_->PrintFooter());
  RichEdit1->OnPrintHeader = caller_->OnPrintHeader;
  RichEdit1->OnPrintFooter = caller_->OnPrintFooter;
  RichEdit1->SetWantReturns(true);
  RichEdit1->SetWantTabs(true);
  RichEdit1->SetMeasurementUnits(caller_->MeasurementUnits());
  RichEdit1->OnInitDialog = caller_->OnInitDialog;
  // PrintMargins gives access to the stored margins, so this assignment writes into the inner
  // editor. Execute copies margins and page size back on OK.
  RichEdit1->PrintMargins() = caller_->PrintMargins();
  RichEdit1->SetEditWidth(caller_->EditWidth());
  RichEdit1->SetPrintPageSize(caller_->PrintPageSize());
  RichEdit1->SetHighlightColor(caller_->HighlightColor());
  if (caller_->HasEditorOption(reoUseBackColor)) RichEdit1->SetColor(caller_->Color());
  if (caller_->IsDesigning()) {
    // At design time the low sixteen option bits are all set and the text is editable, whatever
    // the caller's own options and read-only state say.
    RichEdit1->SetEditorOptions(65535);
    RichEdit1->SetReadOnly(false);
  } else {
    RichEdit1->SetEditorOptions(caller_->EditorOptions());
    RichEdit1->SetReadOnly(caller_->IsReadOnly());
  }
  RichEdit1->SetMaxLength(caller_->MaxLength());
  RichEdit1->SetAutoURLDetect(caller_->AutoURLDetect());
  RichEdit1->OnURLOpen = caller_->OnURLOpen;
  // Comes after the units, margins and edit width have been taken from the caller, so the markers
  // are reset against the final settings.
  Ruler->ResetMarkers();
  SetActiveControl(RichEdit1);
}
