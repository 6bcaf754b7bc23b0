// Placements in the settings store, read leniently: a value that does not
// read as its type falls back to the toolbar's or window's own.
#include "report/windows/placement.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/registry.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/engine/strings.h"
#include "report/windows/docking.h"

namespace {

// Writes a toolbar's or form's position, size and state to the registry below RegistryRoot and
// reads them back over the control's present values. Saving and restoring build the same section
// name, so a placement is found again only while the toolbar's name or the class name stays the
// same. A restored toolbar is hidden, sized, then floated or docked, and gets its stored
// visibility last. StoreSettings wraps such writes and turns a registry exception into an error
// box and a false result.
QString ToolBarSection(const TbrToolBar* toolBar) { return QStringLiteral("ToolBar\\") + toolBar->Name(); }
QString FormSection(const QString& className) { return QStringLiteral("Form\\") + className; }

// A size read back is used only when it is one a control can take.
int ReadSize(const TRegistryIniFile& ini, const QString& section, const QString& ident, int current) {
  // The current size is both the default for a missing value and the fallback for one out of
  // range: with a current 200, a stored 0 or 100000 gives 200, while 99999 is taken.
  const int value = ini.ReadInteger(section, ident, current);
  return value > 0 && value < 100000 ? value : current;
}

}  // namespace

QString& RegistryRoot() {
  static QString root = QStringLiteral("Software\\ZoraZerore");
  return root;
}

void SaveToolbarPlacement(TbrToolBar* toolBar) {
  TRegistryIniFile ini(RegistryRoot());
  const QString section = ToolBarSection(toolBar);
  const bool floating = toolBar->Floating() && toolBar->GetFloatWindow();
  // A floating toolbar's place is that of its float window, otherwise its own; the width and
  // height below are the toolbar's own in both cases.
  const TControl* placed = floating ? static_cast<TControl*>(toolBar->GetFloatWindow()) : toolBar;
  ini.WriteBool(section, QStringLiteral("isFloat"), floating);
  ini.WriteBool(section, QStringLiteral("isVisible"), toolBar->IsVisible());
  ini.WriteInteger(section, QStringLiteral("XPosition"), placed->Left());
  ini.WriteInteger(section, QStringLiteral("YPosition"), placed->Top());
  ini.WriteInteger(section, QStringLiteral("Width"), toolBar->Width());
  ini.WriteInteger(section, QStringLiteral("Height"), toolBar->Height());
  if (const TbrDock* dock = toolBar->Dock()) ini.WriteString(section, QStringLiteral("DockName"), dock->Name());
}

void RestoreToolbarPlacement(TbrToolBar* toolBar) {
  const TRegistryIniFile ini(RegistryRoot());
  const QString section = ToolBarSection(toolBar);
  // Hiding a toolbar closes up its dock's rows: one never placed keeps its place.
  if (!ini.SectionExists(section)) return;
  toolBar->SetIsVisible(false);
  const int x = ini.ReadInteger(section, QStringLiteral("XPosition"), toolBar->Left());
  const int y = ini.ReadInteger(section, QStringLiteral("YPosition"), toolBar->Top());
  // Only the size is set here; x and y wait until it is known whether they place a float window or
  // a spot in a dock.
  toolBar->SetBounds(toolBar->Left(), toolBar->Top(), ReadSize(ini, section, QStringLiteral("Width"), toolBar->Width()),
                     ReadSize(ini, section, QStringLiteral("Height"), toolBar->Height()));
  if (ini.ReadBool(section, QStringLiteral("isFloat"), false)) {
    toolBar->Float(x, y);
  } else {
    toolBar->SetLeft(x);
    toolBar->SetTop(y);
    const QString dockName = ini.ReadString(section, QStringLiteral("DockName"), QString());
    // A name of something that is not a dock is ignored.
    TComponent* owner = toolBar->Owner();
    auto* dock = owner && !dockName.isEmpty() ? dynamic_cast<TbrDock*>(owner->FindComponent(dockName)) : nullptr;
    // Docking is needed only when the dock changes; within the same parent the Left and Top set
    // above do the move.
    if (dock && dock != toolBar->Parent()) toolBar->DockTo(dock, x, y);
    toolBar->AdjustBounds();
    if (TbrDock* current = toolBar->Dock()) current->AdjustBounds();
  }
  toolBar->SetIsVisible(ini.ReadBool(section, QStringLiteral("isVisible"), true));
}

void SaveFormPlacement(TCustomForm* form, const QString& className) {
  TRegistryIniFile ini(RegistryRoot());
  const QString section = FormSection(className);
  ini.WriteInteger(section, QStringLiteral("XPosition"), form->Left());
  ini.WriteInteger(section, QStringLiteral("YPosition"), form->Top());
  ini.WriteInteger(section, QStringLiteral("Width"), form->Width());
  ini.WriteInteger(section, QStringLiteral("Height"), form->Height());
  ini.WriteBool(section, QStringLiteral("Maximized"), form->WindowState() == wsMaximized);
}

void RestoreFormPlacement(TCustomForm* form, const QString& className) {
  const TRegistryIniFile ini(RegistryRoot());
  const QString section = FormSection(className);
  // A missing flag reads as true and leaves the window state alone, so a preview maximized by its
  // constructor stays so on its first run.
  if (!ini.ReadBool(section, QStringLiteral("Maximized"), true)) form->SetWindowState(wsNormal);
  form->SetBounds(ini.ReadInteger(section, QStringLiteral("XPosition"), form->Left()),
                  ini.ReadInteger(section, QStringLiteral("YPosition"), form->Top()),
                  ReadSize(ini, section, QStringLiteral("Width"), form->Width()),
                  ReadSize(ini, section, QStringLiteral("Height"), form->Height()));
}

bool StoreSettings(const std::function<void()>& store) {
  try {
    store();
    return true;
  } catch (const ERegistryException& e) {
    // When the exception carries a file write failure, the box gives its path and error number,
    // otherwise the exception's own message. Exceptions of other types pass through to the caller.
    const auto failure = FileWriteErrorIn(e);
    Application->MessageBox(failure ? FileWriteFailureText(failure->Path(), failure->ErrorNumber()) : e.Message(),
                            LoadLocalizedString(brstr::Error), MB_OK | MB_ICONERROR);
    return false;
  }
}
