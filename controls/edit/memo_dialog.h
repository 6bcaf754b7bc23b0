// TdcMemoDialog: a non-visual component that edits a long text in a modal
// window, either a field of a data set (memo, blob or any field shown as
// text) or its own Lines. TdcMemoDlg is that window and ShowMemoDialog fills
// it from the component, shows it and writes the text back on OK; the field
// is written with its data set in edit mode and is not posted.
#pragma once

#include "platform/rtl/component.h"
#include "platform/ui/core/form.h"

#include <QtCore/QFlags>
#include <functional>
#include <memory>

class TButton;
class TDataSource;
class TField;
class TFieldDataLink;
class TFont;
class TMemo;
class TPanel;
class TStringList;
class TStrings;
class TdcMemoDialog;
class TdcMemoDlg;

enum TdcMemoAttribute : unsigned {
  mSizeable = 0x01,       // a sizeable window, else a dialog border
  mWordWrap = 0x02,
  mGridShow = 0x04,       // concern the grid's memo cells
  mViewOnly = 0x08,       // read only, without Cancel
  mDisableDialog = 0x10,
};
Q_DECLARE_FLAGS(TdcMemoAttributes, TdcMemoAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcMemoAttributes)

using TdcMemoDialogEvent = std::function<void(TdcMemoDlg* Dialog)>;
using TdcMemoUserButtonEvent = std::function<void(TdcMemoDlg* Dialog, TMemo* Memo)>;

class TdcMemoDialog : public TComponent {
public:
  explicit TdcMemoDialog(TComponent* owner);
  ~TdcMemoDialog() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  // Empty: the dialog edits Lines.
  QString DataField() const;
  void SetDataField(const QString& value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  TdcMemoAttributes MemoAttributes() const { return memoAttributes_; }
  void SetMemoAttributes(TdcMemoAttributes value) { memoAttributes_ = value; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value) { caption_ = value; }
  TStrings* Lines() const;
  void SetLines(TStrings* value);
  // Placement of the window; left and top 0 keep it centred on the screen.
  int DlgLeft = 0;
  int DlgTop = 0;
  int DlgWidth = 561;
  int DlgHeight = 396;
  QString UserButton1Caption;
  QString UserButton2Caption;
  // The window while it is open.
  TdcMemoDlg* DialogWindow() const { return window_; }
  void SetDialogWindow(TdcMemoDlg* value) { window_ = value; }

  TdcMemoUserButtonEvent OnUserButton1Click;
  TdcMemoUserButtonEvent OnUserButton2Click;
  TdcMemoDialogEvent OnInitDialog;
  TdcMemoDialogEvent OnCloseDialog;

  virtual void DoInitDialog();
  virtual void DoCloseDialog();
  // Shows the window over the active form; editable unless mViewOnly. True
  // when it was closed with OK.
  virtual bool Execute();

  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TStringList> lines_;
  TdcMemoAttributes memoAttributes_ = TdcMemoAttributes(mSizeable | mWordWrap);
  QString caption_;
  TdcMemoDlg* window_ = nullptr;
};

class TdcMemoDlg : public TForm {
public:
  explicit TdcMemoDlg(TComponent* owner);
  ~TdcMemoDlg() override;

  TMemo* Memo = nullptr;
  TPanel* UserButtonPanel = nullptr;
  TButton* UserButton1 = nullptr;
  TButton* UserButton2 = nullptr;
  TButton* OKBtn = nullptr;
  TButton* CancelBtn = nullptr;

  void ResizeControls();
  void OKBtnClick();
  void FormCloseQuery(bool& canClose);
  void FormShow();
  void MemoKeyDown(Word& key, TShiftState shift);
  void MemoChange();
  void UserButton1Click();
  void UserButton2Click();

private:
  friend bool ShowMemoDialog(TCustomForm* ownerForm, TdcMemoDialog* dialog, bool editable);

  TdcMemoDialog* dialog_ = nullptr;
  TRect requested_;  // DlgLeft, DlgTop, DlgLeft + DlgWidth, DlgTop + DlgHeight
  bool initialised_ = false;
  bool okPressed_ = false;
};

// Fills the window from dialog, shows it modally and, editable and closed
// with OK, writes the text back. A DataField naming no field raises before
// the window shows.
bool ShowMemoDialog(TCustomForm* ownerForm, TdcMemoDialog* dialog, bool editable);
