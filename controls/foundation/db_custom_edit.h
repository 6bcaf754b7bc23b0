// TdcDBCustomEdit: the family's masked edit bound to one field of the current
// record: typing rules by field type, date auto-fill on Space, commit on
// leaving with mask errors through GlobalIntl, Escape to undo, clipboard
// handling, and its own painting while unfocused (right-aligned numbers,
// frames, transparency, grid copies). TdcDBEdit publishes it.
//
// Painting a copy inside a grid: the grid sets csPaintCopy, points the
// control's data link at the row, and sends WM_PAINT with WParam a QPainter*
// translated to the cell and LParam the cell height (0: the control's).
#pragma once

#include "controls/foundation/custom_mask_edit.h"
#include "platform/data/alignment.h"

#include <memory>

class TCanvas;
class TDataSource;
class TField;
class TFieldDataLink;

enum TdcEditDataType { dcDefault, dcEdtDate, dcEdtTime, dcEdtDateTime };
enum TdcEditAlignment { eaLeftAlignEditing, eaRightAlignEditing };

class TdcDBCustomEdit : public TdcCustomMaskEdit {
public:
  explicit TdcDBCustomEdit(TComponent* owner);
  ~TdcDBCustomEdit() override;

  // --- Binding ---
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  QString DataField() const;
  void SetDataField(const QString& value);
  TField* Field() const;
  TFieldDataLink* DataLink() const { return dataLink_.get(); }
  // The link's read-only flag (the window follows the link's editing state).
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  // Replaces the picture settings and sets the field's edit mask accordingly.
  void SetPicture(TdcDBPicture* value);

  // --- Options ---
  // Space fills in the current date or time part.
  bool AutoFillDate() const { return autoFillDate_; }
  void SetAutoFillDate(bool value) { autoFillDate_ = value; }
  TdcEditDataType UnboundDataType() const { return unboundDataType_; }
  void SetUnboundDataType(TdcEditDataType value) { unboundDataType_ = value; }
  TAlignment UnboundAlignment() const { return unboundAlignment_; }
  void SetUnboundAlignment(TAlignment value);
  TdcEditAlignment EditAlignment() const { return editAlignment_; }
  void SetEditAlignment(TdcEditAlignment value);
  // Kept for stored forms; themed painting is never used.
  bool DisableThemes() const { return disableThemes_; }
  void SetDisableThemes(bool value) { disableThemes_ = value; }
  // Left in a data inspector, else the field's, else UnboundAlignment.
  TAlignment EffectiveAlignment() const;
  // The focused flag (set on entering, cleared on leaving unless refused).
  bool EditFocused() const { return focused_; }

  // --- Operations ---
  // Writes the text to the record through the link; on failure the text is
  // selected, the edit keeps the focus and the error goes on.
  void CommitEdit();
  void MarkModified(bool value);
  bool IsDateEdit() const;
  bool IsTimeEdit() const;
  bool IsDateTimeEdit() const;

  // --- Hooks of the drop-down and memo edits (in this order) ---
  virtual QString GetDisplayFormat() const;
  virtual void SetDisplayFormat(const QString& format);
  // A data source with AutoEdit off whose data set is neither editing nor inserting.
  virtual bool DataSourceBlocksEditing() const;
  virtual bool IsMemoField() const;
  // Text can be typed with a caret (drop-down lists answer false).
  virtual bool IsTextEditable() const { return true; }
  // The client rectangle less the button.
  virtual void GetEditRect(TRect& rect) const;
  // The text written into the field.
  virtual QString GetStoredText() const;
  virtual void PaintText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text);
  virtual bool GetShowButton() const { return false; }
  virtual void SetShowButton(bool) {}
  virtual void PaintFrame(TCanvas* canvas);
  virtual void ReportMaskError(TField* field);
  virtual bool IsDroppedDown() const { return false; }
  virtual void MouseEnter();
  virtual void MouseLeave();
  // A mapped display text for a field value (combos with value maps).
  virtual bool GetMappedDisplayText(const QString& value, QString& text) const;
  virtual int GetButtonWidth() const { return 0; }
  virtual int GetTextRightEdge() const { return ClientWidth() - 1; }

  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void Dispatch(TMessage& message) override;

protected:
  // The field's value shown in the edit, and the edit's value written back
  // to the field: an edit that shows another value than the field holds
  // replaces both.
  virtual void DataChange();
  virtual void UpdateData();
  void EnterEditMode() override;
  void SetEditRect() override;
  bool EditCanModify() override;
  void Reset() override;
  void Change() override;
  void DoEnter() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void CNKeyDown(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void WMPaint(TMessage& message) override;
  void WMSetFocus(TMessage& message) override;

private:
  struct PaintState;

  bool LinkEditing() const;
  bool EditLink();
  void SetTextIfChanged(const QString& text);

  // Data link notifications.
  void EditingChange();
  void ResetMaxLength();
  bool IsMaskedTextEmpty();
  // The window's read-only state follows the link while bound.
  void UpdateWindowReadOnly();
  void SetWindowReadOnly(bool value);
  // The input method is on while typing could edit.
  void UpdateInputMethod();
  void SetFocusedFlag(bool value);

  // Typing rules.
  bool MakeWritableForKey();
  bool NumericKeyRefused(QChar key) const;
  bool AutoFillDateTime();
  bool HandKeyToGrid(Word& key, TShiftState shift);
  void Paste();
  void Cut();
  void ClearSelection();

  // Painting (custom painting while the platform's would be wrong).
  bool NeedsCustomPaint() const;
  void PaintEdit(TCanvas* canvas, const PaintState& state);
  bool ParentGridFocused() const;

  std::unique_ptr<TFieldDataLink> dataLink_;
  QString displayFormat_;
  QString savedText_;  // an unbound edit's text on entering, for Escape
  TdcEditDataType unboundDataType_ = dcDefault;
  TAlignment unboundAlignment_ = taLeftJustify;
  TAlignment fieldAlignment_ = taLeftJustify;
  TdcEditAlignment editAlignment_ = eaLeftAlignEditing;
  bool autoFillDate_ = true;
  bool disableThemes_ = false;
  bool focused_ = false;
  bool hoverFrame_ = false;  // the mouse shows the focused frame
};

class TdcDBEdit : public TdcDBCustomEdit {
public:
  explicit TdcDBEdit(TComponent* owner);
};
