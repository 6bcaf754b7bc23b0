/*
 * Unpacks a display format word into two dependent lists and three edits, and packs it again when
 * the dialog closes with mrOk. Activation loads FormatCode into the controls and remembers the
 * word they then stand for. A category click refills the kinds, and both list clicks end in
 * UpdateControls, which enables and fills the edits. List positions serve directly as category and
 * kind numbers, so the order of the localized names is tied to the stored format.
 */
#include "report/windows/format_form.h"

#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "report/engine/control_helpers.h"
#include "report/engine/display_format.h"
#include "report/engine/strings.h"

#include <algorithm>

namespace {

constexpr int kFormatCategories = 5;
constexpr int kKindsPerCategory = 5;
// A list position, the fifth entry: a category with fewer than five names never offers a custom
// pattern.
constexpr int kCustomKind = 4;
constexpr int kNumberCategory = 1;
// Decimals and separator each have 8 bits of the format word.
constexpr int kMaxDecimals = 255;
constexpr QChar kDefaultSeparator = u',';


// For 0x0102032E these four give category 1, kind 2, 3 decimals and the separator "." (0x2E). The
// category mask drops the top four bits, so they never reach the controls.
int CategoryOf(std::int32_t code) { return (code >> 24) & 0x0F; }
int KindOf(std::int32_t code) { return (code >> 16) & 0xFF; }
int DecimalsOf(std::int32_t code) { return (code >> 8) & 0xFF; }
QChar SeparatorOf(std::int32_t code) { return QChar(code & 0xFF); }

}  // namespace

TbrFmtForm::TbrFmtForm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("brFmtForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(352);
  SetClientHeight(232);
  GroupBox1 = PlaceControl<TGroupBox>(this, this, "GroupBox1", 8, 4, 336, 188);
  CatLB = PlaceControl<TListBox>(this, GroupBox1, "CatLB", 8, 16, 100, 96);
  TypeLB = PlaceControl<TListBox>(this, GroupBox1, "TypeLB", 116, 16, 212, 96);
  Label1 = PlaceControl<TLabel>(this, GroupBox1, "Label1", 8, 124, 100, 14);
  DecEdit = PlaceControl<TEdit>(this, GroupBox1, "DecEdit", 116, 120, 40, 21);
  DecEdit->SetText(QStringLiteral("0"));
  // Three characters hold 0 to 255; an entry such as 999 still fits and is clamped in ChosenWord.
  DecEdit->SetMaxLength(3);
  Label2 = PlaceControl<TLabel>(this, GroupBox1, "Label2", 164, 124, 130, 14);
  SplEdit = PlaceControl<TEdit>(this, GroupBox1, "SplEdit", 300, 120, 28, 21);
  SplEdit->SetMaxLength(1);
  Label3 = PlaceControl<TLabel>(this, GroupBox1, "Label3", 8, 156, 100, 14);
  FormatEdit = PlaceControl<TEdit>(this, GroupBox1, "FormatEdit", 116, 152, 212, 21);
  Label1->SetFocusControl(DecEdit);
  Label2->SetFocusControl(SplEdit);
  Label3->SetFocusControl(FormatEdit);
  Button1 = PlaceControl<TButton>(this, this, "Button1", 188, 200, 75, 25);
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  Button2 = PlaceControl<TButton>(this, this, "Button2", 269, 200, 75, 25);
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  // The window closes modally: its result is read as it closes.
  OnClose = [this](TObject* sender, TCloseAction&) { FormDeactivate(sender); };
  CatLB->OnClick = [this](TObject* sender) { CatLBClick(sender); };
  TypeLB->OnClick = [this](TObject* sender) { TypeLBClick(sender); };
  SplEdit->OnEnter = [this](TObject* sender) { SplEditEnter(sender); };
  // Comes last because FormCreate writes captions to labels and buttons, which must exist by then.
  DoCreate();
}

void TbrFmtForm::FormCreate(TObject*) {
  SetCaption(LoadLocalizedString(brstr::FormatEditorCaption));
  Label1->SetCaption(LoadLocalizedString(brstr::FormatDecimals));
  Label2->SetCaption(LoadLocalizedString(brstr::FormatSeparator));
  Label3->SetCaption(LoadLocalizedString(brstr::FormatCustom));
  Button1->SetCaption(LoadLocalizedString(brstr::Ok));
  Button2->SetCaption(LoadLocalizedString(brstr::Cancel));
}

void TbrFmtForm::FormActivate(TObject*) {
  CatLB->Items()->Clear();
  for (int category = 0; category < kFormatCategories; ++category)
    CatLB->Items()->Add(LoadLocalizedString(brstr::FirstFormatCategory + category));
  // The word can carry a category up to 15 but the list ends at 4: category 9 selects the last
  // entry, and an unchanged OK still keeps the 9.
  CatLB->SetItemIndex(std::min(CategoryOf(FormatCode), kFormatCategories - 1));
  CatLBClick(CatLB);
  // Must follow CatLBClick, which rebuilds the kinds and selects the first one. The stored kind is
  // limited to the kinds this category has, then UpdateControls runs again for it.
  TypeLB->SetItemIndex(std::min(KindOf(FormatCode), TypeLB->Items()->Count() - 1));
  UpdateControls();
  shownWord_ = ChosenWord();
}

void TbrFmtForm::CatLBClick(TObject*) {
  TypeLB->Items()->Clear();
  // Each category owns a block of five consecutive string numbers: category 2 reads
  // FirstFormatKind + 10 to + 14.
  const int first = brstr::FirstFormatKind + kKindsPerCategory * CatLB->ItemIndex();
  for (int kind = 0; kind < kKindsPerCategory; ++kind) {
    const QString name = LoadLocalizedString(first + kind);
    // Unused places in a block are empty strings and get no entry. They have to stand at the
    // block's end, or later kinds would move up and their list positions would no longer match the
    // kind numbers.
    if (!name.isEmpty()) TypeLB->Items()->Add(name);
  }
  TypeLB->SetItemIndex(0);
  TypeLBClick(TypeLB);
}

void TbrFmtForm::TypeLBClick(TObject*) { UpdateControls(); }

void TbrFmtForm::SplEditEnter(TObject*) { SplEdit->SelectAll(); }

// Refills the edits from FormatCode and FormatString, not from what they held, so a click in
// either list replaces typed text with the stored values.
void TbrFmtForm::UpdateControls() {
  const bool number = CatLB->ItemIndex() == kNumberCategory;
  TControl* const numberControls[] = {Label1, Label2, DecEdit, SplEdit};
  SetControlsEnabled(numberControls, number);
  DecEdit->SetText(number ? QString::number(DecimalsOf(FormatCode)) : QString());
  SplEdit->SetText(number ? QString(SeparatorOf(FormatCode)) : QString());
  const bool custom = TypeLB->ItemIndex() == kCustomKind;
  TControl* const customControls[] = {Label3, FormatEdit};
  SetControlsEnabled(customControls, custom);
  FormatEdit->SetText(custom ? FormatString : QString());
}

// Decimals outside 0-255 and a separator beyond 8 bits would spill into
// the neighbouring fields of the word: they are clamped and replaced by ",".
std::int32_t TbrFmtForm::ChosenWord() const {
  const int decimals = std::clamp(StrToIntDef(DecEdit->Text(), 0), 0, kMaxDecimals);
  // Outside the number category both edits are blank, so the word is packed with 0 decimals and
  // ",". A stored word of 0 therefore packs differently, which is why shownWord_ is compared and
  // not FormatCode.
  const QString separatorText = SplEdit->Text();
  QChar separator = separatorText.isEmpty() ? kDefaultSeparator : separatorText.at(0);
  if (separator.unicode() > 0xFF) separator = kDefaultSeparator;
  return MakeFormatWord(CatLB->ItemIndex(), TypeLB->ItemIndex(), decimals, separator.unicode());
}

// A choice left as it was shown keeps the word as given: the packed word
// differs from a stored one in bits the window neither shows nor edits, and
// an OK that changes nothing must leave the report as it was.
void TbrFmtForm::FormDeactivate(TObject*) {
  if (ModalResult() != mrOk) return;
  if (const std::int32_t chosen = ChosenWord(); chosen != shownWord_) FormatCode = chosen;
  // Independent of the word: editing just the pattern leaves the packed word equal. The edit is
  // enabled for a custom kind only, so for other kinds its blank text does not erase the stored
  // pattern.
  if (FormatEdit->Enabled()) FormatString = FormatEdit->Text();
}
