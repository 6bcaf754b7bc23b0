/*
 * Publishes four groups of report settings (engine, preview, printing and the report's own
 * description) as properties, and copies and resets them. Assign works from the registered
 * property list, so a new setting is copied only once it is registered here. Reset is separate,
 * handwritten code, and in some groups it restores only part of the settings.
 */
#include "xmlreport/data/report_options.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/picture.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"

namespace {

// Get and Set wrap plain data members, which thus need no accessor methods. Description and
// Picture use real ones, because their setters copy the content into an object the options own.
const bool report_options_registered = [] {
  using E = TxrEngineOptions;
  RegisterClassInfo<E, TPersistent>(QStringLiteral("TxrEngineOptions"))
      .Property(QStringLiteral("ConvertNulls"), Get(&E::ConvertNulls), Set(&E::ConvertNulls), true)
      .Property(QStringLiteral("DoublePass"), Get(&E::DoublePass), Set(&E::DoublePass), false)
      // The declared default differs from the initial value, so the value is always written.
      .Property(QStringLiteral("MaxMemSize"), Get(&E::MaxMemSize), Set(&E::MaxMemSize), 10)
      .Property(QStringLiteral("PrintIfEmpty"), Get(&E::PrintIfEmpty), Set(&E::PrintIfEmpty), true)
      .Property(QStringLiteral("SilentMode"), Get(&E::SilentMode), Set(&E::SilentMode), false)
      .Property(QStringLiteral("TempDir"), Get(&E::TempDir), Set(&E::TempDir))
      .Property(QStringLiteral("UseFileCache"), Get(&E::UseFileCache), Set(&E::UseFileCache), false);
  using P = TxrPreviewOptions;
  // Registered ahead of the class, because the ZoomMode property below needs the type.
  static const TTypeInfo* zoomMode = RegisterEnumType(
      QStringLiteral("TxrZoomMode"), {QStringLiteral("zmDefault"), QStringLiteral("zmWholePage"),
                                      QStringLiteral("zmPageWidth"), QStringLiteral("zmManyPages")});
  // The Buttons default 0x7FF is 2047, the eleven low bits set, one for each name in
  // TxrPreviewButtonsType. A twelfth button would need 0xFFF to be on by default.
  RegisterClassInfo<P, TPersistent>(QStringLiteral("TxrPreviewOptions"))
      .Property(QStringLiteral("AllowEdit"), Get(&P::AllowEdit), Set(&P::AllowEdit), true)
      .Property(QStringLiteral("Buttons"), TxrPreviewButtonsType(), Get(&P::Buttons), Set(&P::Buttons),
                TxrPreviewButtons::fromInt(0x7FF))
      .Property(QStringLiteral("DoubleBuffered"), Get(&P::DoubleBuffered), Set(&P::DoubleBuffered), true)
      .Property(QStringLiteral("Maximized"), Get(&P::Maximized), Set(&P::Maximized), true)
      .Property(QStringLiteral("MDIChild"), Get(&P::MDIChild), Set(&P::MDIChild), false)
      .Property(QStringLiteral("Modal"), Get(&P::Modal), Set(&P::Modal), true)
      .Property(QStringLiteral("OutlineVisible"), Get(&P::OutlineVisible), Set(&P::OutlineVisible), false)
      .Property(QStringLiteral("OutlineWidth"), Get(&P::OutlineWidth), Set(&P::OutlineWidth), 120)
      .Property(QStringLiteral("ShowCaptions"), Get(&P::ShowCaptions), Set(&P::ShowCaptions), false)
      .Property(QStringLiteral("Zoom"), Get(&P::Zoom), Set(&P::Zoom))
      .Property(QStringLiteral("ZoomMode"), zoomMode, Get(&P::ZoomMode), Set(&P::ZoomMode), zmDefault);
  using R = TxrPrintOptions;
  static const TTypeInfo* printPages = RegisterEnumType(
      QStringLiteral("TxrPrintPages"), {QStringLiteral("ppAll"), QStringLiteral("ppOdd"), QStringLiteral("ppEven")});
  // The defaults for Copies, Collate, PrintPages and ShowDialog equal what Reset sets; keep the
  // two in step. PageNumbers and Printer declare none.
  RegisterClassInfo<R, TPersistent>(QStringLiteral("TxrPrintOptions"))
      .Property(QStringLiteral("Copies"), Get(&R::Copies), Set(&R::Copies), 1)
      .Property(QStringLiteral("Collate"), Get(&R::Collate), Set(&R::Collate), true)
      .Property(QStringLiteral("PageNumbers"), Get(&R::PageNumbers), Set(&R::PageNumbers))
      .Property(QStringLiteral("Printer"), Get(&R::Printer), Set(&R::Printer))
      .Property(QStringLiteral("PrintPages"), printPages, Get(&R::PrintPages), Set(&R::PrintPages), ppAll)
      .Property(QStringLiteral("ShowDialog"), Get(&R::ShowDialog), Set(&R::ShowDialog), true);
  using O = TxrReportOptions;
  // Both dates name TDateTime as their type explicitly, where the other members leave the type to
  // be taken from the accessors.
  RegisterClassInfo<O, TPersistent>(QStringLiteral("TxrReportOptions"))
      .Property(QStringLiteral("Author"), Get(&O::Author), Set(&O::Author))
      .Property(QStringLiteral("Compressed"), Get(&O::Compressed), Set(&O::Compressed), false)
      .Property(QStringLiteral("CreateDate"), TypeInfoByName(QStringLiteral("TDateTime")), Get(&O::CreateDate),
                Set(&O::CreateDate))
      .Property(QStringLiteral("Description"), &O::Description, &O::SetDescription)
      .Property(QStringLiteral("InitString"), Get(&O::InitString), Set(&O::InitString))
      .Property(QStringLiteral("LastChange"), TypeInfoByName(QStringLiteral("TDateTime")), Get(&O::LastChange),
                Set(&O::LastChange))
      .Property(QStringLiteral("Name"), Get(&O::Name), Set(&O::Name))
      .Property(QStringLiteral("Password"), Get(&O::Password), Set(&O::Password))
      .Property(QStringLiteral("Picture"), &O::Picture, &O::SetPicture)
      .Property(QStringLiteral("VersionBuild"), Get(&O::VersionBuild), Set(&O::VersionBuild))
      .Property(QStringLiteral("VersionMajor"), Get(&O::VersionMajor), Set(&O::VersionMajor))
      .Property(QStringLiteral("VersionMinor"), Get(&O::VersionMinor), Set(&O::VersionMinor))
      .Property(QStringLiteral("VersionRelease"), Get(&O::VersionRelease), Set(&O::VersionRelease));
  return true;
}();

// Copies every published property; sub-objects by their own Assign.
void AssignPublished(TPersistent* target, TPersistent* source) {
  // The list comes from target, and source is read through the same entries. It must therefore be
  // of target's class or a descendant, which each Assign checks before calling.
  for (const TPropInfo* prop : GetPropList(target)) {
    if (prop->Kind() == tkClass) {
      // The content is copied into target's own object, so the two option sets do not end up
      // sharing one. If either side has no such object, target's stays as it was.
      auto* into = dynamic_cast<TPersistent*>(GetObjectProp(target, prop->Name));
      auto* from = dynamic_cast<TPersistent*>(GetObjectProp(source, prop->Name));
      if (into && from) into->Assign(from);
    } else if (prop->IsWritable()) {
      // Writes through the property's setter; read-only properties are skipped.
      prop->Set(target, prop->Get(source));
    }
  }
}

}  // namespace

// A name's place in the list is its bit in the set: pbPrint is 1, pbLoad 2, pbSave 4, and
// pbNavigator, the eleventh, 0x400. Inserting a name earlier would shift the bits after it and
// change what stored numbers and the 0x7FF default mean.
const TTypeInfo* TxrPreviewButtonsType() {
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TxrPreviewButtons"),
      RegisterEnumType(QStringLiteral("TxrPreviewButton"),
                       {QStringLiteral("pbPrint"), QStringLiteral("pbLoad"), QStringLiteral("pbSave"),
                        QStringLiteral("pbExport"), QStringLiteral("pbZoom"), QStringLiteral("pbFind"),
                        QStringLiteral("pbOutline"), QStringLiteral("pbPageSetup"), QStringLiteral("pbTools"),
                        QStringLiteral("pbEdit"), QStringLiteral("pbNavigator")}));
  return type;
}

// A null source, or one of another class, is ignored without an error. The other three Assign
// methods behave the same way.
void TxrEngineOptions::Assign(TPersistent* source) {
  if (dynamic_cast<TxrEngineOptions*>(source)) AssignPublished(this, source);
}

// Restores these two settings only. MaxMemSize, PrintIfEmpty, SilentMode, TempDir and UseFileCache
// keep their values, so a caller who wants them changed must set them.
void TxrEngineOptions::Reset() {
  ConvertNulls = true;
  DoublePass = false;
}

void TxrPreviewOptions::Assign(TPersistent* source) {
  if (dynamic_cast<TxrPreviewOptions*>(source)) AssignPublished(this, source);
}

// Touches only the outline pane; buttons, zoom and window settings survive a reset.
void TxrPreviewOptions::Reset() {
  OutlineVisible = false;
  OutlineWidth = 120;
}

// Initial values come from Reset, so constructing this object already reads the report resources.
TxrPrintOptions::TxrPrintOptions() { Reset(); }

void TxrPrintOptions::Assign(TPersistent* source) {
  if (dynamic_cast<TxrPrintOptions*>(source)) AssignPublished(this, source);
}

void TxrPrintOptions::Reset() {
  Copies = 1;
  Collate = true;
  // Empty stands for all pages, as ParsePageNumbers reads it.
  PageNumbers.clear();
  // The default printer is stored as a resource text, taken at the moment of the reset. Texts
  // loaded later do not change a name already stored here.
  Printer = GetReportResources().Get(QStringLiteral("prDefault"));
  PrintPages = ppAll;
  ShowDialog = true;
}

TxrReportOptions::TxrReportOptions()
    : description_(std::make_unique<TStringList>()), picture_(std::make_unique<TPicture>()) {
  // Reset uses the list and the picture, so both must already exist; the initialiser list creates
  // them first.
  Reset();
}

TxrReportOptions::~TxrReportOptions() = default;

// Copies the lines into the list owned here; value stays the caller's, and pointers to the owned
// list remain good.
void TxrReportOptions::SetDescription(TStringList* value) { description_->Assign(value); }

void TxrReportOptions::SetPicture(TPicture* value) { picture_->Assign(value); }

// Copies the dates too, so the target takes over the source's CreateDate and LastChange instead of
// getting new ones.
void TxrReportOptions::Assign(TPersistent* source) {
  if (dynamic_cast<TxrReportOptions*>(source)) AssignPublished(this, source);
}

// The version parts are texts and become empty, not "0". Compressed is not touched and keeps its
// value.
void TxrReportOptions::Reset() {
  for (QString* text : {&Author, &InitString, &Name, &Password, &VersionBuild, &VersionMajor, &VersionMinor,
                        &VersionRelease})
    text->clear();
  description_->Clear();
  // Drops the image but keeps the TPicture object, which SetPicture and Assign go on using.
  picture_->SetGraphic(nullptr);
  // One call to Now serves both dates, so they are exactly equal after a reset; two calls could
  // differ slightly.
  CreateDate = LastChange = Now();
}
