// TdcHistoryList: the values a user entered into a combo box, kept in memory
// (oldest first, newest last), merged into the combo box's drop-down and
// stored in the settings store, either as numbered entries of an INI file
// section or as one binary value of CR LF lines under a user key.
//
// Merging always re-reads storage, so entries added in memory since the last
// save are replaced by the stored ones at the next merge.
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QString>
#include <memory>

class TComponent;
class TStringList;
class TStrings;

enum TdcStorageType { stRegistry, stIniFile };

class TdcHistoryList : public TPersistent {
public:
  explicit TdcHistoryList(TComponent* owner);
  // Saves the entries when a merge has read storage (not while designing).
  ~TdcHistoryList() override;

  // The combo box uses the history at all.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  // Registry value name or INI section; empty: not stored.
  const QString& Section() const { return section_; }
  void SetSection(const QString& value) { section_ = value; }
  // The stored name, else the family's IniFileName, else (INI storage) the
  // program's name up to its first full stop + ".ini".
  QString FileName() const;
  void SetFileName(const QString& value) { fileName_ = value; }
  TdcStorageType StorageType() const { return storageType_; }
  void SetStorageType(TdcStorageType value) { storageType_ = value; }
  // Number of newest entries written; 0 or less writes all.
  int MaxSize() const { return maxSize_; }
  void SetMaxSize(int value) { maxSize_ = value; }
  // The combo box shows the newest entries on top of its list.
  bool MRUEnabled() const { return mruEnabled_; }
  void SetMRUEnabled(bool value) { mruEnabled_ = value; }
  int MRUMaxSize() const { return mruMaxSize_; }
  void SetMRUMaxSize(int value) { mruMaxSize_ = value; }

  // The entries; the combo box adds, deletes and clears them directly.
  TStringList* History() const { return history_.get(); }
  // Loads storage (when stored), then appends to target each entry it lacks
  // (case-blind).
  void MergeInto(TStrings* target);
  void SaveHistory();
  // Rows of the most-recently-used section: 0 unless Enabled and MRUEnabled.
  int MRUCount() const;

  void Assign(TPersistent* source) override;

private:
  bool Stored() const;
  void Load();

  TComponent* owner_;
  std::unique_ptr<TStringList> history_;
  QString section_;
  QString fileName_;
  TdcStorageType storageType_ = stIniFile;
  int maxSize_ = -1;
  int mruMaxSize_ = 2;
  bool enabled_ = false;
  bool mruEnabled_ = false;
  bool loaded_ = false;
};
