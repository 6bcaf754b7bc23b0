// TdcDBGrid layout persistence: the Selected column list written to and read
// from an INI section (or a registry key), one key per column.
#include "controls/grid/db_grid.h"

#include "controls/foundation/intl.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/ini_attributes.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <memory>

namespace {

// Saves and restores a grid's column layout. Both directions resolve a store name and section
// through the same fallbacks, open the store through one shared check, and convert between
// tab-separated column lines and delimiter-joined values keyed by field name. Saving rewrites the
// whole section; loading builds the complete list in a buffer first, so a bad entry cannot leave a
// half-read layout in the grid. Neither does anything at design time. The property registration at
// the end runs during static initialisation.
void Warn(const QString& text) { MessageDlg(text, mtWarning, TMsgDlgButtons(mbOK)); }

QString FlagOf(bool readOnly) { return readOnly ? QStringLiteral("T") : QStringLiteral("F"); }

}  // namespace

// Falls back in order: the explicit name, the shared TdcIntl name, then a name derived from the
// program path. The result is empty when no name is set and the TdcIntl object is not connected.
QString TdcIniAttributes::EffectiveFileName() const {
  if (!fileName_.isEmpty()) return fileName_;
  const TdcIntl* intl = GlobalIntl();
  if (!intl->Connected()) return QString();
  // Registry mode stops before the program path and may return an empty name, which
  // OpenLayoutStore then refuses.
  if (!intl->IniFileName().isEmpty() || saveToRegistry_ || grid_->IsDesigning()) return intl->IniFileName();
  return ProgramIniFileName(QCoreApplication::applicationFilePath());
}

QString TdcIniAttributes::EffectiveSectionName() const {
  if (!sectionName_.isEmpty() || grid_->IsDesigning()) return sectionName_;
  const TCustomForm* form = GetParentForm(grid_);
  // The two names are joined without a separator: form "Orders" and grid "Grid1" give
  // "OrdersGrid1". Without a parent form the grid name stands alone.
  return (form ? form->Name() : QString()) + grid_->Name();
}

namespace {

// Opens the store, or warns and answers null when it cannot be used.
std::unique_ptr<TCustomIniFile> OpenLayoutStore(const TdcIniAttributes& attributes, bool warnNames) {
  const QString fileName = attributes.EffectiveFileName();
  if (attributes.SaveToRegistry() && fileName.isEmpty()) {
    if (warnNames) Warn(QStringLiteral("FileName required when saving to registry"));
    return nullptr;
  }
  if (!attributes.SaveToRegistry()) {
    const QString directory = QFileInfo(fileName).path();
    // A bare name such as "grid.ini" has no directory to verify, so only names with a slash are
    // tested.
    if (fileName.contains(u'/') && !QDir(directory).exists()) {
      if (warnNames) Warn(QStringLiteral("Directory does not exist"));
      return nullptr;
    }
  }
  if (attributes.Delimiter().isEmpty()) {
    Warn(QStringLiteral("Key delimiter required"));
    return nullptr;
  }
  if (attributes.SaveToRegistry()) return std::make_unique<TRegistryIniFile>(fileName);
  return std::make_unique<TIniFile>(fileName);
}

}  // namespace

void TdcDBGrid::SaveLayoutToIni() {
  if (IsDesigning()) return;
  const TdcIniAttributes& attributes = *iniAttributes_;
  // While the grid is being destroyed, name and directory problems end the save without a message
  // box.
  const std::unique_ptr<TCustomIniFile> store = OpenLayoutStore(attributes, !destroying_);
  if (!store) return;
  const QString section = attributes.EffectiveSectionName();
  const QString delimiter = attributes.Delimiter();
  const int columns = UseTFields() ? FieldCount() : Selected()->Count();
  // Erasing first drops keys of columns that have left the list, which a later load would bring
  // back. With no columns the old section is kept.
  if (columns > 0) store->EraseSection(section);
  for (int i = 0; i < columns; ++i) {
    if (UseTFields()) {
      const TField* field = Fields(i);
      if (!field) continue;
      const bool readOnly = field->ReadOnly() || ColumnByIndex(i)->GetReadOnly();
      // With ";" as delimiter, a field CustNo of width 12 labelled Customer is stored as
      // CustNo=12;Customer;F.
      store->WriteString(section, field->FieldName(),
                         QString::number(field->DisplayWidth()) + delimiter + field->DisplayLabel() + delimiter +
                             FlagOf(readOnly));
      continue;
    }
    const QStringList pieces = SelectedPieces(Selected()->Get(i));
    // Pieces 1 to 3 take the same positions as width, label and read-only flag above; a line
    // without a fourth piece is stored as not read-only.
    QString value = pieces.value(1) + delimiter + pieces.value(2) + delimiter +
                    (pieces.size() < 4 ? QStringLiteral("F") : pieces.value(3));
    if (pieces.size() == 5 && !pieces.value(4).isEmpty()) value += delimiter + pieces.value(4);
    store->WriteString(section, pieces.value(0), value);
  }
}

void TdcDBGrid::LoadLayoutFromIni() {
  if (IsDesigning()) return;
  const TdcIniAttributes& attributes = *iniAttributes_;
  const std::unique_ptr<TCustomIniFile> store = OpenLayoutStore(attributes, true);
  if (!store) return;
  const QString delimiter = attributes.Delimiter();
  TStringList kept;
  // The copy serves as the fallback for a bad entry and as the source of columns the store does
  // not know.
  kept.Assign(Selected());
  TStringList pairs;
  store->ReadSectionValues(attributes.EffectiveSectionName(), pairs);
  // An absent or empty section leaves the current layout as it is.
  if (pairs.Count() == 0) return;
  TStringList lines;
  for (int i = 0; i < pairs.Count(); ++i) {
    const QString pair = pairs.Get(i);
    const int equals = static_cast<int>(pair.indexOf(u'='));
    const QString value = pair.mid(equals + 1);
    // One value without the delimiter abandons the whole load, and the lines gathered so far are
    // dropped.
    if (!value.contains(delimiter)) {
      Warn(QStringLiteral("Key Delimiter Not Found"));
      TStringList empty;
      SetSelected(UseTFields() ? &empty : &kept);
      return;
    }
    // Reverses the save: CustNo=12;Customer;F becomes CustNo, 12, Customer and F separated by
    // tabs.
    lines.Add(pair.left(equals) + QChar(u'\t') + QString(value).replace(delimiter, QStringLiteral("\t")));
  }
  // Columns missing from the store are appended after the stored ones. As lines grows during the
  // loop, a name that occurs twice in kept is added once.
  if (attributes.CheckNewFields()) {
    for (int i = 0; i < kept.Count(); ++i) {
      const QString name = SelectedPieces(kept.Get(i)).value(0);
      bool present = false;
      for (int j = 0; j < lines.Count() && !present; ++j)
        present = SelectedPieces(lines.Get(j)).value(0).compare(name, Qt::CaseInsensitive) == 0;
      if (!present) lines.Add(kept.Get(i));
    }
  }
  SetSelected(&lines);
  ApplySelected();
}

namespace {

const bool grid_layout_ini_registered = [] {
  using A = TdcIniAttributes;
  RegisterClassInfo<A, TPersistent>(QStringLiteral("TdcIniAttributes"))
      .Property(QStringLiteral("Enabled"), &A::Enabled, &A::SetEnabled, false)
      .Property(QStringLiteral("SaveToRegistry"), &A::SaveToRegistry, &A::SetSaveToRegistry, false)
      .Property(QStringLiteral("FileName"), &A::FileName, &A::SetFileName)
      .Property(QStringLiteral("SectionName"), &A::SectionName, &A::SetSectionName)
      .Property(QStringLiteral("Delimiter"), &A::Delimiter, &A::SetDelimiter)
      .Property(QStringLiteral("CheckNewFields"), &A::CheckNewFields, &A::SetCheckNewFields, false);
  return true;
}();

}  // namespace
