// TMemo: the multi-line edit over a QPlainTextEdit; Lines is a TStrings
// that reads and writes the widget's lines directly.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/controls/edit.h"

#include <memory>

class TStrings;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo : public TCustomEdit {
public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  // The lines of the text; a line end after the last line adds no line.
  TStrings* Lines() const;
  void SetLines(TStrings* value);  // copies
  // Long lines wrap at the right edge (no horizontal scrolling).
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  // Enter breaks the line; without it Enter goes to the form's default button.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  // Tab is typed; without it Tab moves the focus.
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // The caret: X the character in its line, Y the line (0-based).
  TPoint CaretPos() const;
  void SetCaretPos(const TPoint& value);

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void WMGetDlgCode(TMessage& message) override;
  void KeyPress(QChar& key) override;
  // A memo keeps its caret and selection on entering.
  void CMEnter(TMessage& message) override;

private:
  void ApplyWidgetOptions();

  std::unique_ptr<TStrings> lines_;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  TAlignment alignment_ = taLeftJustify;
};

class TMemo : public TCustomMemo {
public:
  explicit TMemo(TComponent* owner);
};
