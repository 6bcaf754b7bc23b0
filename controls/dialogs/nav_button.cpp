// One button of the data navigator: what its style does when clicked, when
// it is enabled, its hint and glyph, the dialog it runs, and the repeat
// while it is held down.
#include "controls/dialogs/db_navigator.h"

#include "controls/dialogs/lookup_dialog.h"
#include "controls/foundation/dialog_base.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/graphics/image_list.h"

#include <cstdlib>

namespace {

// Turns a button's style into its behaviour: the style picks the glyph, the hint, the enabling
// rule, the data set call made on a click and whether holding the mouse repeats it. The navigator
// is the parent and supplies the data set, options and timing, so much of the code first asks for
// it. State changes arrive through UpdateState, where a handler can overrule the rule. Clicks,
// from the mouse or the repeat timer, go through Click to RunAction. Dialog styles find or create
// their dialog on first need, by a class name built from the style's name.
const char16_t* const kNavStyleNames[] = {
    u"First", u"Prior", u"Next", u"Last", u"Insert", u"Delete", u"Edit", u"Post", u"Cancel",
    u"Refresh", u"PriorPage", u"NextPage", u"SaveBookmark", u"RestoreBookmark",
    u"FilterDialog", u"RecordViewDialog", u"LocateDialog", u"SearchDialog", u"Custom"};

bool IsPageStyle(TdcNavButtonStyle style) { return style == nbsPriorPage || style == nbsNextPage; }

// A hint of the texts object with the page size put in (the page hints only).
QString PageHint(const QString& text, int moveBy) {
  // A negative page size shows as its absolute value, the distance RunAction moves by.
  return text.contains(u'%') ? Format(text, {std::abs(moveBy)}) : text;
}

// Serves both directions: GetDialog looks up a class from the style, and SetDialog finds the style
// from a class. nbsSearchDialog gives "TdcSearchDialog".
QString DialogClassName(TdcNavButtonStyle style) {
  return QStringLiteral("Tdc") + NavButtonStyleName(style);
}

}  // namespace

// The range test needs the four dialog styles to stay next to each other in the enum.
bool IsDialogStyle(TdcNavButtonStyle style) { return style >= nbsFilterDialog && style <= nbsSearchDialog; }

bool IsRepeatingStyle(TdcNavButtonStyle style) { return style <= nbsLast || IsPageStyle(style); }

// The style is the index into the table, so the names must stay in the enum's order. They also
// form the dialog class names, the hint property names and the default component names; renaming
// one breaks those lookups.
QString NavButtonStyleName(TdcNavButtonStyle style) { return QString::fromUtf16(kNavStyleNames[style]); }

TdcNavButton::TdcNavButton(TComponent* owner) : TdcSpeedButton(owner) {}

TdcNavButton::~TdcNavButton() = default;

// Null while the button has no parent. RuleEnables and RunAction use the result unchecked, because
// UpdateState and Click return before calling them when it is null.
TdcDBNavigator* TdcNavButton::Navigator() const { return dynamic_cast<TdcDBNavigator*>(Parent()); }

// Reports the missing navigator itself, then leaves through Abort, the silent exception, so the
// caller gets no list and the user sees one message.
TdcNavButtons* TdcNavButton::Buttons() const {
  if (TdcDBNavigator* navigator = Navigator()) return navigator->Buttons();
  Application->ShowException(EInvalidOperation(QStringLiteral("Parent propety of TdcNavButton not defined")));
  Abort();
}

int TdcNavButton::Index() const {
  const TdcDBNavigator* navigator = Navigator();
  const int index = navigator ? navigator->Buttons()->IndexOf(this) : -1;
  if (index < 0)
    throw EInvalidOperation(QStringLiteral("Button parameter of RetrieveIndex not in Buttons list"));
  return index;
}

void TdcNavButton::SetIndex(int value) {
  TdcDBNavigator* navigator = Navigator();
  // While the navigator is loading, a new index is ignored rather than kept for later.
  if (!navigator || navigator->IsLoading()) return;
  navigator->Buttons()->Move(this, value);
  navigator->Buttons()->Relayout();
}

void TdcNavButton::SetLineBreak(bool value) {
  if (lineBreak_ == value) return;
  lineBreak_ = value;
  if (Navigator() && !IsLoading()) Navigator()->Buttons()->Relayout();
}

void TdcNavButton::SetStyle(TdcNavButtonStyle value) {
  style_ = value;
  SetDefaultGlyph();
  if (Navigator()) {
    SetHint(GetDefaultHint());
    UpdateState(ucRefresh);
  }
}

// Registers for the dialog's free notification so that Notification can clear the pointer. The old
// registration goes first, which leaves the button registered even when the same dialog is set
// again.
void TdcNavButton::SetDialog(TdcCustomDialog* value) {
  if (dialog_) dialog_->RemoveFreeNotification(this);
  dialog_ = value;
  if (value) {
    value->FreeNotification(this);
    const QString className = DynamicClassInfo(value)->Name();
    // The style follows the dialog's class: a TdcLocateDialog turns the button into
    // nbsLocateDialog. A class outside the four names leaves the style as it was.
    for (int s = nbsFilterDialog; s <= nbsSearchDialog; ++s)
      if (className.compare(DialogClassName(TdcNavButtonStyle(s)), Qt::CaseInsensitive) == 0)
        style_ = TdcNavButtonStyle(s);
    SetDefaultGlyph();
  }
  if (Navigator()) UpdateState(ucRefresh);
}

// Returns the assigned dialog, else a matching one already owned, else a new one. At design time
// nothing is searched for or created. A dialog found among the owner's components is not stored,
// so the search runs again next time; a created one is kept through SetDialog.
TdcCustomDialog* TdcNavButton::GetDialog() {
  if (!IsDialogStyle(style_)) return nullptr;
  if (dialog_ || IsDesigning()) return dialog_;
  TdcDBNavigator* navigator = Navigator();
  TDataSet* dataSet = navigator->GetDataSet(false);
  // A filter dialog belongs to the data set, so other navigators on the same data set find it too;
  // the other dialogs belong to this navigator.
  TComponent* owner = style_ == nbsFilterDialog ? static_cast<TComponent*>(dataSet) : navigator;
  if (!owner) return nullptr;
  const QString className = DialogClassName(style_);
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* dialog = dynamic_cast<TdcCustomDialog*>(owner->Components(i));
    if (dialog && dialog->GetPrimaryDataSet() == dataSet &&
        DynamicClassInfo(dialog)->Name().compare(className, Qt::CaseInsensitive) == 0)
      return dialog;
  }
  const TClassInfo* cls = GetClass(className);
  if (!cls || cls->IsAbstract()) return nullptr;
  auto* created = dynamic_cast<TdcCustomDialog*>(cls->Create(owner));
  if (!created) return nullptr;
  SetDialog(created);
  // The search dialog takes the data set directly. The others get the navigator's data source
  // through their published property, so their classes need not be known here.
  if (auto* search = dynamic_cast<TdcSearchDialog*>(created))
    search->SetSearchTable(dataSet);
  else
    SetObjectPropByName(created, QStringLiteral("DataSource"), navigator->DataSource());
  // Runs last, so the handler sees a dialog already connected to its data.
  if (OnAfterCreateDialog) OnAfterCreateDialog(created);
  return created;
}

QString TdcNavButton::GetDefaultHint() const {
  const TdcDBNavigator* navigator = Navigator();
  // With this option set, the text object's hint replaces the button's own; without it, only an
  // empty hint is filled. A custom button keeps its hint either way.
  const bool international = navigator && navigator->Options().testFlag(noUseInternationalText);
  if ((!Hint().isEmpty() && !international) || style_ == nbsCustom) return Hint();
  return InternationalHint();
}

QString TdcNavButton::InternationalHint() const {
  const TdcDBNavigator* navigator = Navigator();
  // The hint is read by property name, such as "FirstHint" for nbsFirst. Without a navigator a
  // page hint keeps its placeholder.
  const QString text = GetStrPropByName(GlobalIntl()->Navigator()->Hints(), NavButtonStyleName(style_) + QStringLiteral("Hint"));
  return IsPageStyle(style_) && navigator ? PageHint(text, navigator->MoveBy()) : text;
}

// The rule of the style's row: the link is active, the navigator enabled,
// and the data set's state allows the action.
bool TdcNavButton::RuleEnables() const {
  const TdcDBNavigator* navigator = Navigator();
  TDataSet* dataSet = navigator->GetDataSet(false);
  if (!dataSet || !navigator->LinkActive() || !navigator->Enabled()) return false;
  const bool canModify = dataSet->CanModify();
  const bool editing = navigator->LinkEditing();
  switch (style_) {
    case nbsFirst:
    case nbsPrior:
    case nbsPriorPage: return !dataSet->Bof();
    case nbsNext:
    case nbsLast:
    case nbsNextPage: return !dataSet->Eof();
    case nbsInsert:
    case nbsRefresh: return canModify;
    // Bof and Eof together mean an empty data set, which has nothing to delete.
    case nbsDelete: return canModify && !(dataSet->Bof() && dataSet->Eof());
    case nbsEdit: return canModify && !editing;
    case nbsPost:
    case nbsCancel: return canModify && editing;
    case nbsSaveBookmark: return true;
    case nbsRestoreBookmark: return navigator->StoredBookmark(dataSet) != nullptr;
    // Dialog styles: without an assigned dialog the button stays enabled, since a click can still
    // create one. nbsCustom does not get here from UpdateState.
    default: return !dialog_ || dialog_->GetPrimaryDataSet();
  }
}

// The handler goes first, and a change it makes to Enabled stands; if Enabled is the same
// afterwards, the style's rule decides. A handler that throws an Exception ends the update
// silently, before OnRowChanged and the rule.
void TdcNavButton::UpdateState(TdcUpdateCause cause) {
  const bool before = Enabled();
  try {
    if (OnUpdateState) OnUpdateState(Navigator(), this, cause);
  } catch (const Exception&) {
    return;
  }
  if (cause == ucDataSetChange && OnRowChanged) OnRowChanged(this);
  if (Enabled() != before || style_ == nbsCustom || !Navigator()) return;
  // Starting or ending an edit does not change whether a bookmark is stored.
  if (style_ == nbsRestoreBookmark && cause == ucEditingChange) return;
  SetEnabled(RuleEnables());
}

void TdcNavButton::RunAction(TDataSet* dataSet) {
  TdcDBNavigator* navigator = Navigator();
  switch (style_) {
    case nbsFirst: dataSet->First(); break;
    case nbsPrior: dataSet->Prior(); break;
    case nbsNext: dataSet->Next(); break;
    case nbsLast: dataSet->Last(); break;
    case nbsInsert: dataSet->Insert(); break;
    case nbsDelete:
      if (navigator->Options().testFlag(noConfirmDelete) &&
          MessageDlg(GlobalIntl()->Navigator()->ConfirmDeleteMessage, mtConfirmation, mbOKCancel) != mrOk)
        return;
      dataSet->Delete();
      break;
    case nbsEdit: dataSet->Edit(); break;
    case nbsPost: dataSet->Post(); break;
    case nbsCancel: dataSet->Cancel(); break;
    case nbsRefresh: dataSet->Refresh(); break;
    // The sign of MoveBy is ignored: 5 and -5 both go back five records here and forward five in
    // the next case.
    case nbsPriorPage: dataSet->MoveBy(-std::abs(navigator->MoveBy())); break;
    case nbsNextPage: dataSet->MoveBy(std::abs(navigator->MoveBy())); break;
    case nbsSaveBookmark: navigator->StoreBookmark(dataSet); break;
    case nbsRestoreBookmark:
      // A bookmark the data set refuses is treated as stale: the error is swallowed and the
      // bookmarks stored for this data set are dropped.
      if (const TBookmark* bookmark = navigator->StoredBookmark(dataSet)) {
        try {
          dataSet->GotoBookmark(*bookmark);
        } catch (const Exception&) {
          navigator->DropBookmarks(dataSet);
        }
      }
      break;
    case nbsCustom: break;
    default:
      if (TdcCustomDialog* dialog = GetDialog()) dialog->Execute();
      break;
  }
}

// The base click comes first and is all a custom button does. When the action throws, the repeat
// stops before the error goes on; otherwise a held button would raise it again at each tick.
void TdcNavButton::Click() {
  TdcSpeedButton::Click();
  TdcDBNavigator* navigator = Navigator();
  if (style_ == nbsCustom || !navigator) return;
  try {
    RunAction(navigator->GetDataSet(true));
  } catch (...) {
    StopRepeat();
    throw;
  }
}

void TdcNavButton::SetParent(TWinControl* parent) {
  // Null is let through so that the button can be taken off its navigator. Any other parent ends
  // in Abort before the base call, leaving the old parent in place.
  if (parent && !dynamic_cast<TdcDBNavigator*>(parent)) {
    MessageDlg(QStringLiteral("Parent of TdcNavButton must be TdcDBNavigator"), mtError, mbOK);
    Abort();
  }
  TdcSpeedButton::SetParent(parent);
}

void TdcNavButton::Loaded() {
  // The base call must come first: SetDefaultGlyph does nothing while IsLoading holds, which is
  // also why the glyph is set here.
  TdcSpeedButton::Loaded();
  SetDefaultGlyph();
  if (Navigator() && Navigator()->Options().testFlag(noUseInternationalText)) SetHint(GetDefaultHint());
}

void TdcNavButton::Notification(TComponent* component, TOperation operation) {
  TdcSpeedButton::Notification(component, operation);
  if (operation == opRemove && component == dialog_) dialog_ = nullptr;
}

// --- Glyphs ---

void TdcNavButton::SetDefaultGlyph() {
  if (style_ == nbsCustom || IsLoading()) return;
  defaultGlyph_ = true;
  SetNumGlyphs(2);
  SetImages(TdcDBNavigator::DefaultGlyphs());
  // The default list holds two images per style, so nbsFirst (0) starts at image 0 and nbsPrior
  // (1) at 2. The base setter is called because this class's own would clear defaultGlyph_ and
  // switch to the navigator's list.
  TdcSpeedButton::SetImageIndex(2 * style_);
}

// Reports the default glyph as -1, the value that SetImageIndex takes to restore it.
int TdcNavButton::GetImageIndex() const {
  return defaultGlyph_ ? -1 : TdcSpeedButton::GetImageIndex();
}

void TdcNavButton::SetImageIndex(int value) {
  if (value == -1) {
    SetDefaultGlyph();
    return;
  }
  defaultGlyph_ = false;
  SetImages(Navigator() ? Navigator()->ImageList() : nullptr);
  TdcSpeedButton::SetImageIndex(value);
}

// --- Auto-repeat ---

void TdcNavButton::StartRepeat() {
  // Dropping an earlier timer first keeps one running at most. The first tick waits for the
  // longer-term setting InitialDelay; RepeatTimerExpired then switches to Interval.
  StopRepeat();
  TdcDBNavigator* navigator = Navigator();
  repeatTimer_ = new TTimer(this);
  repeatTimer_->SetInterval(navigator ? navigator->RepeatInterval()->InitialDelay : 500);
  repeatTimer_->OnTimer = [this](TObject*) { RepeatTimerExpired(); };
}

void TdcNavButton::StopRepeat() {
  delete repeatTimer_;
  repeatTimer_ = nullptr;
}

// GetKeyState is negative while the key is down, so the repeat ends once the left button is up or
// the capture is gone.
void TdcNavButton::RepeatTimerExpired() {
  // A press a box took away no longer holds the mouse.
  if (GetKeyState(VK_LBUTTON) >= 0 || !MouseCapture()) {
    StopRepeat();
    return;
  }
  // Set before Click, because a failing action deletes the timer through StopRepeat; after Click
  // the timer must not be touched.
  if (Navigator()) repeatTimer_->SetInterval(Navigator()->RepeatInterval()->Interval);
  Click();
}

void TdcNavButton::RefreshTransparentBackground() {
  const TdcDBNavigator* navigator = Navigator();
  if (navigator && navigator->IsTransparentActive())
    InvalidateUnderControl(this, navigator->TransparentClearsBackground());
}

void TdcNavButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TdcSpeedButton::MouseDown(button, shift, x, y);
  if (button == mbLeft && Enabled() && IsRepeatingStyle(style_)) StartRepeat();
  RefreshTransparentBackground();
}

void TdcNavButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Stopped before the base call, so that no tick can arrive during whatever the release sets off.
  StopRepeat();
  TdcSpeedButton::MouseUp(button, shift, x, y);
  RefreshTransparentBackground();
}

void TdcNavButton::CMMouseEnter(TMessage& message) {
  TdcSpeedButton::CMMouseEnter(message);
  // The flag marks a press begun on this button. Coming back with the mouse button still down
  // restarts the repeat that CMMouseLeave stopped, with the initial delay again; if it was
  // released elsewhere, the stale flag is cleared.
  if (!ControlState().testFlag(csLButtonDown)) return;
  if (GetKeyState(VK_LBUTTON) < 0) {
    if (IsRepeatingStyle(style_) && !repeatTimer_) StartRepeat();
  } else {
    SetControlState(ControlState() & ~TControlState(csLButtonDown));
  }
}

void TdcNavButton::CMMouseLeave(TMessage& message) {
  TdcSpeedButton::CMMouseLeave(message);
  StopRepeat();
  if (Enabled()) RefreshTransparentBackground();
}

void TdcNavButton::CMEnabledChanged(TMessage& message) {
  TdcSpeedButton::CMEnabledChanged(message);
  RefreshTransparentBackground();
}

QString TdcNavButton::MakeDefaultName() const {
  const TdcDBNavigator* navigator = Navigator();
  const QString base = (navigator ? navigator->Name() : QString()) +
                       (style_ == nbsCustom ? QStringLiteral("Button") : NavButtonStyleName(style_));
  const TComponent* owner = Owner();
  QString name = base;
  // Counts up until the name is free or is this button's own: with "NavNext" taken, the next try
  // is "NavNext1". Without an owner the base name is returned untested.
  for (int n = 1; owner && owner->FindComponent(name) && owner->FindComponent(name) != this; ++n)
    name = base + QString::number(n);
  return name;
}
