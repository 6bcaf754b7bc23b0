// TdcIniAttributes: where and how a published data grid keeps its column
// layout between runs: one key per column (the field name) in a section of
// an INI file or a registry key, valued width;;title;;T|F[;;group] with the
// Delimiter between the pieces.
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QString>

class TdcDBGrid;

class TdcIniAttributes : public TPersistent {
public:
  explicit TdcIniAttributes(TdcDBGrid* grid) : grid_(grid) {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool SaveToRegistry() const { return saveToRegistry_; }
  void SetSaveToRegistry(bool value) { saveToRegistry_ = value; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& value) { fileName_ = value; }
  const QString& SectionName() const { return sectionName_; }
  void SetSectionName(const QString& value) { sectionName_ = value; }
  const QString& Delimiter() const { return delimiter_; }
  void SetDelimiter(const QString& value) { delimiter_ = value; }
  bool CheckNewFields() const { return checkNewFields_; }
  void SetCheckNewFields(bool value) { checkNewFields_ = value; }

  // The stored name, else the family's INI name, else the program's stem
  // with ".ini" (empty when the family's texts are not connected).
  QString EffectiveFileName() const;
  // The stored name, else the form's name followed by the grid's.
  QString EffectiveSectionName() const;

private:
  TdcDBGrid* grid_;
  bool enabled_ = false;
  bool saveToRegistry_ = false;
  QString fileName_;
  QString sectionName_;
  QString delimiter_ = QStringLiteral(";;");
  bool checkNewFields_ = false;
};
