// The four option objects of a report: how the engine runs, how the preview
// shows, how pages print, and what describes the report. Each Assign copies
// every published property from an object of its own class; Reset is what
// clearing the report does to it.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/persistent.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <memory>

class TPicture;
class TStringList;
struct TTypeInfo;

class TxrEngineOptions : public TPersistent {
public:
  // The defaults below hold for a new object.
  bool ConvertNulls = true;
  bool DoublePass = false;
  int MaxMemSize = 10000000;
  bool PrintIfEmpty = true;
  bool SilentMode = false;
  QString TempDir;
  bool UseFileCache = false;

  void Assign(TPersistent* source) override;
  void Reset();
};

// Each button has a bit of its own, so a set of buttons fits in one number; a new button needs the
// next free bit, 0x800.
enum TxrPreviewButton : unsigned {
  pbPrint = 0x1, pbLoad = 0x2, pbSave = 0x4, pbExport = 0x8, pbZoom = 0x10, pbFind = 0x20,
  pbOutline = 0x40, pbPageSetup = 0x80, pbTools = 0x100, pbEdit = 0x200, pbNavigator = 0x400
};
// With the operators declared below, pbPrint | pbSave gives a typed TxrPreviewButtons holding 0x5
// and not a bare int.
Q_DECLARE_FLAGS(TxrPreviewButtons, TxrPreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TxrPreviewButtons)
enum TxrZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };

class TxrPreviewOptions : public TPersistent {
public:
  bool AllowEdit = true;
  // 0x7FF is the sum of all eleven button bits, 0x1 to 0x400, so every button is on by default. A
  // button added at 0x800 would stay off until this mask grows.
  TxrPreviewButtons Buttons = TxrPreviewButtons::fromInt(0x7FF);
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineVisible = false;
  int OutlineWidth = 120;
  bool ShowCaptions = false;
  double Zoom = 1;
  TxrZoomMode ZoomMode = zmDefault;

  void Assign(TPersistent* source) override;
  void Reset();
};

enum TxrPrintPages { ppAll, ppOdd, ppEven };

class TxrPrintOptions : public TPersistent {
public:
  // The plain fields below have no initialisers, unlike those of the other option classes, so
  // their starting values have to come from this constructor.
  TxrPrintOptions();

  int Copies;
  bool Collate;
  QString PageNumbers;
  QString Printer;
  TxrPrintPages PrintPages;
  bool ShowDialog;

  void Assign(TPersistent* source) override;
  void Reset();
};

class TxrReportOptions : public TPersistent {
public:
  TxrReportOptions();
  // Defined out of line because the unique_ptr members can delete TStringList and TPicture only
  // where those types are complete; here they are just declared.
  ~TxrReportOptions() override;

  QString Author, InitString, Name, Password;
  QString VersionBuild, VersionMajor, VersionMinor, VersionRelease;
  bool Compressed = false;
  TDateTime CreateDate;
  TDateTime LastChange;
  // The pointer is lent: the options object keeps ownership, so callers must not delete it.
  TStringList* Description() const { return description_.get(); }
  void SetDescription(TStringList* value);
  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* value);

  void Assign(TPersistent* source) override;
  void Reset();

private:
  std::unique_ptr<TStringList> description_;
  std::unique_ptr<TPicture> picture_;
};

const TTypeInfo* TxrPreviewButtonsType();
