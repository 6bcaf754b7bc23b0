/*
 * Registers the dialog types, dialog classes and message routines with the global script when the
 * library object is constructed, and removes them when it is destroyed. The add functions run in
 * turn inside the constructor, under a marker that ties each item to the library. The registered
 * lambdas then do the work at run time: they unpack script arguments, call the platform and wrap
 * the result in a Variant.
 */
#include "script/libraries/dialogs_library.h"

#include "script/libraries/library_registration.h"
#include "script/scope.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/services/color_dialog.h"
#include "platform/ui/services/common_dialog.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/font_dialog.h"
#include "platform/ui/services/print_dialogs.h"

namespace {

// Member order matters, since set and enum values reach the host as integers: counting from 0,
// mtConfirmation is 3, and MessageDlg casts that number straight to TMsgDlgType.
void AddDialogTypes(TscScript& global) {
  const std::pair<const char*, const char*> sets[] = {
      {"TOpenOptions",
       "ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect, "
       "ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, "
       "ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
       "ofEnableIncludeNotify, ofEnableSizing"},
      {"TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp,cdSolidColor, cdAnyColor"},
      {"TFontDialogOptions",
       "fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, "
       "fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, "
       "fdScalableOnly, fdApplyButton"},
      {"TPrintDialogOptions", "poPrintToFile, poPageNums, poSelection,poWarning, poHelp, poDisablePrintToFile"},
      {"TMsgDlgButtons", "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp"},
  };
  for (const auto& [name, members] : sets) global.AddEnumSet(QString::fromLatin1(name), QString::fromLatin1(members));
  const std::pair<const char*, const char*> enums[] = {
      {"TFileEditStyle", "fsEdit, fsComboBox"},
      {"TFontDialogDevice", "fdScreen, fdPrinter, fdBoth"},
      {"TPrintRange", "prAllPages, prSelection, prPageNums"},
      {"TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom"},
  };
  for (const auto& [name, members] : enums) global.AddEnum(QString::fromLatin1(name), QString::fromLatin1(members));
}

// Execute is registered on TCommonDialog alone, which gets no component constructor here; the
// concrete dialogs below get one.
void AddDialogClasses() {
  if (TscClassVariable* common = AddLibraryClass(ClassInfoOf<TCommonDialog>()))
    common->AddMethod(QStringLiteral("function Execute: Boolean"),
                      [](TObject* self, TscArgs&) { return Variant(static_cast<TCommonDialog*>(self)->Execute()); });
  for (const TClassInfo* info : {ClassInfoOf<TOpenDialog>(), ClassInfoOf<TSaveDialog>(), ClassInfoOf<TColorDialog>(),
                                 ClassInfoOf<TFontDialog>(), ClassInfoOf<TPrintDialog>(),
                                 ClassInfoOf<TPrinterSetupDialog>()})
    AddComponentConstructor(AddLibraryClass(info));
}

void AddDialogRoutines(TscScript& global) {
  const QString category = QStringLiteral("ctOther");
  global.AddMethod(
      QStringLiteral("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer"),
      [](TscArgs& a) {
        // The button set arrives as one integer, so the TMsgDlgButtons list above must keep the
        // host's order.
        const auto buttons = TMsgDlgButtons::fromInt(static_cast<unsigned>(a[2].AsInteger()));
        return Variant(MessageDlg(VarToStr(a[0]), static_cast<TMsgDlgType>(a[1].AsInteger()), buttons, a[3].AsInteger()));
      },
      category);
  // Returns only the text, without a flag for cancel; a script that must know uses InputQuery.
  global.AddMethod(
      QStringLiteral("function InputBox(ACaption, APrompt, ADefault: string): string"),
      [](TscArgs& a) { return Variant(InputBox(VarToStr(a[0]), VarToStr(a[1]), VarToStr(a[2]))); }, category);
  global.AddMethod(
      QStringLiteral("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean"),
      [](TscArgs& a) {
        // Value is both input and output: the script's text seeds a local that the dialog can
        // edit.
        QString value = VarToStr(a[2]);
        const bool confirmed = InputQuery(VarToStr(a[0]), VarToStr(a[1]), value);
        // Written back whether or not the user confirmed, so the script must look at the Boolean
        // result.
        a[2] = value;
        return Variant(confirmed);
      },
      category);
}

}  // namespace

TscDialogsLibrary::TscDialogsLibrary() {
  TscScript& global = *GlobalScript();
  // Must stand before the add calls, because items added while it lives are the ones the
  // destructor finds by this pointer.
  TscAddedByScope addedBy(global, this);
  AddDialogTypes(global);
  AddDialogClasses();
  AddDialogRoutines(global);
}

TscDialogsLibrary::~TscDialogsLibrary() { RemoveLibraryItems(this); }
