// TFieldBinding: what every data-aware standard control does with the one
// field it shows, kept in one place. The control gives two steps, showing
// the field and writing its value into the field; the binding decides when.
//
// Rules the controls rely on:
//  1. Opening, scrolling, cancelling and a change of the field show it
//     again (ShowField); a change the control made meanwhile is dropped.
//  2. Before the user changes the value, BeginChange puts the data set in
//     edit state when the source's AutoEdit allows and the field can be
//     modified; when it answers false the change must not happen.
//  3. A change made while the data set edits is written (WriteField) when
//     the control is left or the record is posted; a change made while it
//     browses is only shown.
//  4. Escape (Reset) shows the stored value again.
#pragma once

#include "platform/ui/core/keys.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <utility>

class TDataSource;
class TField;
class TFieldDataLink;
class TWinControl;
class TControl;

class TFieldBinding {
public:
  struct Steps {
    Steps(std::function<void()> show, std::function<void()> write = {}, std::function<void()> editing = {})
        : showField(std::move(show)), writeField(std::move(write)), editingChanged(std::move(editing)) {}
    std::function<void()> showField;       // Field() may be null: show nothing
    std::function<void()> writeField;      // Field() is set; null for display-only controls
    std::function<void()> editingChanged;  // the data set began or ended editing; may be null
  };

  // control: the control the binding serves (the data layer's events name it).
  TFieldBinding(TControl* control, Steps steps);
  ~TFieldBinding();
  TFieldBinding(const TFieldBinding&) = delete;
  TFieldBinding& operator=(const TFieldBinding&) = delete;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  QString DataField() const;
  void SetDataField(const QString& value);
  // The bound field of the open data set, or null.
  TField* Field() const;
  // The control never changes the field itself.
  bool ReadOnly() const;
  void SetReadOnly(bool value);

  // Bound to a field this control may change (rule 2 less the edit state).
  bool CanModify() const;
  // The data set edits and the field may be changed now.
  bool Editing() const;

  // Rule 2.
  bool BeginChange();
  // The control's value changed (ignored while the field is being shown).
  void Changed();
  // True while ShowField runs.
  bool Showing() const { return showing_; }
  // Rule 4.
  void Reset();
  // Rule 3 on leaving: a failed write takes the focus back to the control
  // and the error goes on to the caller.
  void CommitOnExit(TWinControl* control);

  // The keys of the text controls (edit, memo, combo): Delete and
  // Shift+Insert change the text, so they ask for edit state first.
  void TextKeyDown(Word& key, TShiftState shift);
  // Typed characters, Backspace, Ctrl+V and Ctrl+X (and in a multi-line
  // text Enter and Tab) ask for edit state and are dropped when refused;
  // Escape resets. Answers true when it reset.
  bool TextKeyPress(QChar& key, bool multiLine = false);
  // Escape resets (rule 4) and is consumed; answers true then.
  bool ResetOnEscape(QChar& key);

  // The link itself, for controls that keep editing rules of their own
  // (they call Edit, Modified and UpdateRecord directly).
  TFieldDataLink* Link() const { return link_.get(); }

private:
  void ShowField();
  bool DataSetEditing() const;

  std::unique_ptr<TFieldDataLink> link_;
  Steps steps_;
  bool showing_ = false;
};
