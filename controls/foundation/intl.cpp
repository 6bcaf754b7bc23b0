// TdcIntl and the global instance. The text groups live behind one private
// struct so that the header stays a contract of accessors.
#include "controls/foundation/intl.h"

#include "platform/ui/core/beep.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QFileInfo>

namespace {

// The platform's message for a masked text that fails its mask.
const char16_t kMaskEditError[] = u"Invalid input value.  Use escape key to abandon changes";

// Set by GlobalHolder once the instance exists and cleared by that instance's own destructor, so
// it is null before first use and again after teardown at program end. ApplyIntlToGlobal tests for
// that null.
TdcIntl* theGlobal = nullptr;

// Owns the global instance from its first use to the end of the program.
struct GlobalHolder {
  std::unique_ptr<TdcIntl> intl;
  // The pointer is published only after make_unique returns, so a half-built instance is never
  // visible through theGlobal.
  GlobalHolder() : intl(std::make_unique<TdcIntl>()) { theGlobal = intl.get(); }
};

}  // namespace

// The groups are plain members, so the pointers the accessors return are never null and stay valid
// exactly as long as the owning TdcIntl. Copying settings changes the contents of the global
// groups, not their addresses.
struct TdcIntl::Texts {
  TdcADOIntl ado;
  TdcDBNavigatorIntl navigator;
  TdcSearchDialogIntl searchDialog;
  TdcLocateDialogIntl locateDialog;
  TdcMonthCalendarIntl monthCalendar;
  TdcFilterDialogIntl filterDialog;
  TdcDBRichEditIntl richEdit;
  TdcUserMessagesIntl userMessages;
};

TdcIntl::TdcIntl(TComponent* owner)
    : TComponent(owner),
      texts_(std::make_unique<Texts>()),
      btnOKCaption_(QStringLiteral("&OK")),
      btnCancelCaption_(QStringLiteral("Cancel")) {}

TdcIntl::~TdcIntl() {
  // Form-owned instances end here too; the test keeps them from clearing the pointer to the global
  // one.
  if (this == theGlobal) theGlobal = nullptr;
}

TdcADOIntl* TdcIntl::ADO() const { return &texts_->ado; }
TdcDBNavigatorIntl* TdcIntl::Navigator() const { return &texts_->navigator; }
TdcSearchDialogIntl* TdcIntl::SearchDialog() const { return &texts_->searchDialog; }
TdcLocateDialogIntl* TdcIntl::LocateDialog() const { return &texts_->locateDialog; }
TdcMonthCalendarIntl* TdcIntl::MonthCalendar() const { return &texts_->monthCalendar; }
TdcFilterDialogIntl* TdcIntl::FilterDialog() const { return &texts_->filterDialog; }
TdcDBRichEditIntl* TdcIntl::RichEdit() const { return &texts_->richEdit; }
TdcUserMessagesIntl* TdcIntl::UserMessages() const { return &texts_->userMessages; }

void TdcIntl::SetCheckBoxInGridStyle(TdcCheckBoxInGridStyle value) {
  checkBoxInGridStyle_ = value;
  // The comparison with GlobalIntl() ends the forwarding: a global instance that was itself set
  // Connected would otherwise call this setter on itself without end.
  if (connected_ && this != GlobalIntl()) GlobalIntl()->SetCheckBoxInGridStyle(value);
}

void TdcIntl::SetGridPaintStyle(TdcGridPaintStyle value) {
  gridPaintStyle_ = value;
  if (connected_ && this != GlobalIntl()) GlobalIntl()->SetGridPaintStyle(value);
}

// The flag is stored before the copy. Setting true again copies again; setting false only stops
// later forwarding and leaves what the global instance already received.
void TdcIntl::SetConnected(bool value) {
  connected_ = value;
  if (value) ApplyIntlToGlobal();
}

// Overwrites the global settings as a whole, so the last instance applied wins, and an unset
// OnValidationErrorUsingMask clears the global handler. connected_ is not copied: the global
// instance does not become a forwarding one through this call.
void TdcIntl::ApplyIntlToGlobal() {
  TdcIntl* global = GlobalIntl();
  if (!global || global == this) return;
  global->ADO()->Assign(ADO());
  global->Navigator()->Assign(Navigator());
  global->SearchDialog()->Assign(SearchDialog());
  global->LocateDialog()->Assign(LocateDialog());
  global->MonthCalendar()->Assign(MonthCalendar());
  global->FilterDialog()->Assign(FilterDialog());
  global->RichEdit()->Assign(RichEdit());
  global->UserMessages()->Assign(UserMessages());
  global->okCancelBitmapped_ = okCancelBitmapped_;
  global->btnOKCaption_ = btnOKCaption_;
  global->btnCancelCaption_ = btnCancelCaption_;
  // Always appended, also to a name that already ends in ".ini".
  const bool noName = iniFileName_.isEmpty() || iniFileName_ == QStringLiteral(".ini");
  // Built from this instance's own name, so repeated calls do not pile up suffixes: "grid" gives
  // "grid.ini" each time, "grid.ini" gives "grid.ini.ini", and an empty name or ".ini" gives an
  // empty one.
  global->iniFileName_ = noName ? QString() : iniFileName_ + QStringLiteral(".ini");
  // Here the setters run on the global instance, where their own test stops any further
  // forwarding, so they only store the value.
  global->SetCheckBoxInGridStyle(checkBoxInGridStyle_);
  global->SetGridPaintStyle(gridPaintStyle_);
  global->OnValidationErrorUsingMask = OnValidationErrorUsingMask;
  global->dialogFontStyle_ = dialogFontStyle_;
  global->useLocateMethodForSearch_ = useLocateMethodForSearch_;
  global->reopenSQLTablesOnCancelRange_ = reopenSQLTablesOnCancelRange_;
  global->defaultEpochYear_ = defaultEpochYear_;
  global->filterMemoSize_ = filterMemoSize_;
}

// The handler receives message and doDefault by reference. A message it rewrites is the one the
// exception carries; if it clears doDefault, the method returns normally and the caller sees no
// exception.
void TdcIntl::DoValidationErrorUsingMask(TObject* sender, TField* field) {
  QString message = QString::fromUtf16(kMaskEditError);
  bool doDefault = true;
  if (OnValidationErrorUsingMask) OnValidationErrorUsingMask(sender, field, message, doDefault);
  if (!doDefault) return;
  MessageBeep();
  throw EInvalidOperation(message);
}

void TdcIntl::Loaded() {
  TComponent::Loaded();
  // Copies once more after loading, because Connected may have been set before other properties
  // had their loaded values, and most setters do not pass later changes on.
  if (connected_) ApplyIntlToGlobal();
}

TdcIntl* GlobalIntl() {
  // A function-local static is built on the first call, so static initializers in other source
  // files can already use the global object. The result is theGlobal, not the holder's pointer, so
  // calls after teardown get null.
  static GlobalHolder holder;
  return theGlobal;
}

int GetFilterMemoSize() {
  return GlobalIntl()->FilterMemoSize();
}

namespace {

// Initializing this constant runs the registration at program start; its value carries no
// information. The enum names are given without numbers, so they must stay in the order of the
// enums in intl.h.
const bool intl_registered = [] {
  const TTypeInfo* checkBoxStyle = RegisterEnumType(
      QStringLiteral("TdcCheckBoxInGridStyle"),
      {"cbStyleAuto", "cbStyleCheckmark", "cbStyleXmark", "cbStyleCheckmarkFlat"});
  const TTypeInfo* paintStyle = RegisterEnumType(QStringLiteral("TdcGridPaintStyle"),
                                                 {"gpsBitmapCanvas", "gpsDynamicDeviceContext"});
  const TTypeInfo* fontStyles = RegisterSetType(
      QStringLiteral("TFontStyles"),
      RegisterEnumType(QStringLiteral("TFontStyle"), {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  // Groups have no setter because the object owns them; only their contents change. The trailing
  // values gpsDynamicDeviceContext, true and 1950 repeat the member initializers in intl.h and
  // must change with them.
  RegisterClassInfo<TdcIntl, TComponent>(QStringLiteral("TdcIntl"))
      .Property(QStringLiteral("ADO"), &TdcIntl::ADO, nullptr)
      .Property(QStringLiteral("Navigator"), &TdcIntl::Navigator, nullptr)
      .Property(QStringLiteral("SearchDialog"), &TdcIntl::SearchDialog, nullptr)
      .Property(QStringLiteral("LocateDialog"), &TdcIntl::LocateDialog, nullptr)
      .Property(QStringLiteral("MonthCalendar"), &TdcIntl::MonthCalendar, nullptr)
      .Property(QStringLiteral("FilterDialog"), &TdcIntl::FilterDialog, nullptr)
      .Property(QStringLiteral("RichEdit"), &TdcIntl::RichEdit, nullptr)
      .Property(QStringLiteral("UserMessages"), &TdcIntl::UserMessages, nullptr)
      .Property(QStringLiteral("OKCancelBitmapped"), &TdcIntl::OKCancelBitmapped,
                &TdcIntl::SetOKCancelBitmapped)
      .Property(QStringLiteral("BtnOKCaption"), &TdcIntl::BtnOKCaption, &TdcIntl::SetBtnOKCaption)
      .Property(QStringLiteral("BtnCancelCaption"), &TdcIntl::BtnCancelCaption,
                &TdcIntl::SetBtnCancelCaption)
      .Property(QStringLiteral("CheckBoxInGridStyle"), checkBoxStyle, &TdcIntl::CheckBoxInGridStyle,
                &TdcIntl::SetCheckBoxInGridStyle)
      .Property(QStringLiteral("GridPaintStyle"), paintStyle, &TdcIntl::GridPaintStyle,
                &TdcIntl::SetGridPaintStyle, gpsDynamicDeviceContext)
      .Property(QStringLiteral("FilterMemoSize"), &TdcIntl::FilterMemoSize, &TdcIntl::SetFilterMemoSize)
      .Property(QStringLiteral("IniFileName"), &TdcIntl::IniFileName, &TdcIntl::SetIniFileName)
      .Property(QStringLiteral("UseLocateMethodForSearch"), &TdcIntl::UseLocateMethodForSearch,
                &TdcIntl::SetUseLocateMethodForSearch, true)
      .Property(QStringLiteral("DialogFontStyle"), fontStyles, &TdcIntl::DialogFontStyle,
                &TdcIntl::SetDialogFontStyle)
      .Property(QStringLiteral("DefaultEpochYear"), &TdcIntl::DefaultEpochYear,
                &TdcIntl::SetDefaultEpochYear, 1950)
      .Property(QStringLiteral("Connected"), &TdcIntl::Connected, &TdcIntl::SetConnected);
  return true;
}();

}  // namespace

// Cuts at the first full stop, not the last: "/opt/dc.view.exe" gives "dc.view.exe", then "dc",
// then "dc.ini". A name without a full stop is kept whole, and an empty path gives just ".ini".
QString ProgramIniFileName(const QString& programPath) {
  const QString name = QFileInfo(programPath).fileName();
  return name.section(u'.', 0, 0) + QStringLiteral(".ini");
}
