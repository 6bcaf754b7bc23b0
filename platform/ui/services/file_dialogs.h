// The open and save dialogs (TOpenDialog, TSaveDialog) with the callers' filter
// syntax and options, and the folder picker SelectDirectory, over Qt's own
// (non-native) file dialog widget.
#pragma once

#include "platform/ui/services/common_dialog.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class QFileDialog;
class TStrings;

enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofShowHelp = 1u << 4,
  ofNoValidate = 1u << 5,
  ofAllowMultiSelect = 1u << 6,
  ofExtensionDifferent = 1u << 7,
  ofPathMustExist = 1u << 8,
  ofFileMustExist = 1u << 9,
  ofCreatePrompt = 1u << 10,
  ofShareAware = 1u << 11,
  ofNoReadOnlyReturn = 1u << 12,
  ofNoTestFileCreate = 1u << 13,
  ofNoNetworkButton = 1u << 14,
  ofNoLongNames = 1u << 15,
  ofOldStyleDialog = 1u << 16,
  ofNoDereferenceLinks = 1u << 17,
  ofEnableIncludeNotify = 1u << 18,
  ofEnableSizing = 1u << 19,
};
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

using TCanCloseEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TOpenDialog : public TCommonDialog {
public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;

  // The chosen file (the first one with ofAllowMultiSelect); also the name
  // the dialog starts with.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& value) { fileName_ = value; }
  // Every chosen file, full paths.
  TStrings* Files() const;
  // "Description|*.ext;*.ext2|Description|*.*": pairs of a description and
  // its masks.
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& value) { filter_ = value; }
  // 1-based; after OK the pair the user chose.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int value) { filterIndex_ = value; }
  // Without the dot; appended to a name typed without an extension.
  const QString& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& value) { defaultExt_ = value; }
  const QString& InitialDir() const { return initialDir_; }
  void SetInitialDir(const QString& value) { initialDir_ = value; }
  // Empty: 打开 or 另存为.
  const QString& Title() const { return title_; }
  void SetTitle(const QString& value) { title_ = value; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions value) { options_ = value; }

  bool Execute() override;

  // After the checks of the options, with FileName and Files already set:
  // CanClose false keeps the dialog open.
  TCanCloseEvent OnCanClose;

protected:
  enum TKind { fkOpen, fkSave, fkFolder };
  virtual TKind Kind() const { return fkOpen; }

private:
  friend class TFileDialogForm;
  QString EffectiveTitle() const;
  // The checks of the options for the names chosen (which may gain the
  // default extension); may ask the user through message boxes.
  bool CheckNames(QStringList& names, const QString& typeExtension);
  bool CheckName(const QString& name);
  bool Confirm(QStringView text, const QString& name);
  void Warn(QStringView text, const QString& name);
  bool TakeResult(const QStringList& names, int filterIndex);

  QString fileName_;
  std::unique_ptr<TStrings> files_;
  QString filter_;
  int filterIndex_ = 1;
  QString defaultExt_;
  QString initialDir_;
  QString title_;
  TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* owner);

protected:
  TKind Kind() const override { return fkSave; }
};

// The window of the open and save dialogs and of SelectDirectory.
class TFileDialogForm : public TCommonDialogForm {
public:
  explicit TFileDialogForm(TOpenDialog* dialog);

  // The Qt file dialog inside (selectFile, setDirectory, selectNameFilter
  // act as the user would); null while the window does not exist.
  QFileDialog* FileDialog() const;

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;

private:
  TOpenDialog* dialog_;
};

// The filter text as Qt name filters ("Description (*.ext *.ext2)");
// "*.*" stands for every file.
QStringList FilterToNameFilters(const QString& filter);

// Lets the user choose a folder, starting at directory (or root when
// directory is empty). True with directory set when the user confirmed.
bool SelectDirectory(const QString& caption, const QString& root, QString& directory);
