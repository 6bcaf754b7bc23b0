// The history list of the combo box and its two storage layouts.
#include "controls/edit/history_list.h"

#include "controls/foundation/intl.h"
#include "platform/rtl/component.h"
#include "platform/rtl/ini_file.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QCoreApplication>
#include <algorithm>

TdcHistoryList::TdcHistoryList(TComponent* owner) : owner_(owner), history_(std::make_unique<TStringList>()) {}

TdcHistoryList::~TdcHistoryList() {
  if (loaded_ && !(owner_ && owner_->IsDesigning())) SaveHistory();
}

QString TdcHistoryList::FileName() const {
  if (!fileName_.isEmpty()) return fileName_;
  const QString familyName = GlobalIntl()->IniFileName();
  if (!familyName.isEmpty()) return familyName;
  if (storageType_ == stIniFile && owner_ && !owner_->IsDesigning())
    return ProgramIniFileName(QCoreApplication::applicationFilePath());
  return QString();
}

bool TdcHistoryList::Stored() const { return !section_.isEmpty() && !FileName().isEmpty(); }

int TdcHistoryList::MRUCount() const {
  if (!enabled_ || !mruEnabled_) return 0;
  return std::min(mruMaxSize_, history_->Count());
}

void TdcHistoryList::MergeInto(TStrings* target) {
  if (Stored()) {
    Load();
    loaded_ = true;
  }
  for (int i = 0; i < history_->Count(); ++i) {
    const QString entry = history_->Get(i);
    bool present = false;
    for (int j = 0; j < target->Count() && !present; ++j)
      present = target->Get(j).compare(entry, Qt::CaseInsensitive) == 0;
    if (!present) target->Add(entry);
  }
}

// A value not yet written reads as an empty history.
void TdcHistoryList::Load() {
  if (storageType_ == stRegistry) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenKey(FileName(), true);
    const QByteArray bytes = registry.ValueExists(section_) ? registry.ReadBinaryData(section_) : QByteArray();
    history_->SetText(QString::fromUtf8(bytes));
    return;
  }
  // One read of the section per fill: the drop-down fills at every opening.
  TStringList lines;
  TIniFile(FileName()).ReadSectionValues(section_, lines);
  history_->Clear();
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = lines.Get(i);
    history_->Add(line.mid(line.indexOf(u'=') + 1));  // a name never holds "="
  }
}

void TdcHistoryList::SaveHistory() {
  if (!Stored()) return;
  if (storageType_ == stRegistry) {
    // Registry storage keeps only what it writes, in memory as well.
    if (maxSize_ > 0)
      while (history_->Count() > maxSize_) history_->Delete(0);
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    registry.OpenKey(FileName(), true);
    registry.WriteBinaryData(section_, history_->Text().toUtf8());
    return;
  }
  // The newest entries keep their indexes as keys, so a cut list's keys do
  // not start at 0; the list in memory is not cut.
  TIniFile ini(FileName());
  ini.EraseSection(section_);
  const int count = history_->Count();
  const int first = maxSize_ > 0 ? std::max(count - maxSize_, 0) : 0;
  for (int i = first; i < count; ++i) ini.WriteString(section_, QString::number(i), history_->Get(i));
}

void TdcHistoryList::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<const TdcHistoryList*>(source);
  if (!other) return TPersistent::Assign(source);
  enabled_ = other->enabled_;
  section_ = other->section_;
  fileName_ = other->fileName_;
  storageType_ = other->storageType_;
  maxSize_ = other->maxSize_;
  mruEnabled_ = other->mruEnabled_;
  mruMaxSize_ = other->mruMaxSize_;
}
