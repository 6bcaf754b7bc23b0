// TdcDBRichEdit: the rich edit bound to one field of a data set. A blob or
// memo field holds the content as RTF (as text while PlainText); any other
// field shows its display text, or its edit text while focused.
//
// Rules the control keeps:
//  1. The field's content is in the control only while IsFieldLoaded; until
//     then the window is read-only and typed characters are dropped, so a
//     placeholder or an error text can never reach the record.
//  2. The first change in a browsing record puts it into edit state without
//     loading the field again: caret, selection and the typed key stay.
//  3. Posting writes the content back only when it was loaded and changed.
//  4. A load that fails shows "(message)" and leaves the field not loaded
//     (rule 1), so a later key cannot post that text over the stored value.
#pragma once

#include "controls/richedit/custom_rich_edit.h"

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <memory>
#include <optional>

class QColor;
class QPainter;
class QTextDocument;
class TDataSource;
class TdcController;
class TdcEditFrame;
class TFieldDataLink;

class TdcDBRichEdit : public TdcCustomRichEdit {
public:
  explicit TdcDBRichEdit(TComponent* owner);
  ~TdcDBRichEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  QString DataField() const;
  void SetDataField(const QString& value);
  // False: a record change shows "(label)" and the content loads on a
  // double click, Enter, or the control's next paint. Needs a bound field.
  bool AutoDisplay() const { return autoDisplay_; }
  void SetAutoDisplay(bool value);
  bool ReadOnly() const { return IsReadOnly(); }
  void SetReadOnly(bool value);
  TdcController* Controller() const { return controller_; }
  void SetController(TdcController* value);
  TdcEditFrame* Frame() const { return frame_.get(); }
  TFieldDataLink* DataLink() const { return link_.get(); }

  // The whole stored content of a blob field; a field that cannot be read
  // raises EOutOfResources.
  void LoadFromBlobField(TField* field);
  // The first chunks of the field as rich text (the grid passes 2); the
  // content counts as not loaded afterwards.
  void LoadFieldPreview(TField* field, int chunks);
  // Draws the content (the bound field's, read into a document of its own)
  // into rect, as a grid cell shows the control.
  void PaintCopy(QPainter& painter, const QRect& rect) const;
  // Draws what another rich edit holds (the grid's renderer) the same way;
  // text without a colour of its own takes textColor.
  void PaintCopyOf(const TdcCustomRichEdit* content, QPainter& painter, const QRect& rect,
                   const QColor& textColor) const;

  bool IsReadOnly() const override;
  void StartEditing() override;
  void UpdateField() override;
  bool IsFieldLoaded() const override { return loaded_; }
  TField* GetField() const override;
  void LoadFromField() override;
  TdcCustomRichEdit* NewEditor(TComponent* owner) const override;
  bool CopyFieldContentTo(TdcCustomRichEdit* dest) const override;
  void StoreInField(const QByteArray& content) override;

  void SetParent(TWinControl* parent) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void Change() override;
  void DblClick() override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void BeforePaint() override;

private:
  void DataChange();
  void EditingChange();
  void ShowInternalText(const QString& text);
  bool RoutesKeyToGrid(Word key, TShiftState shift) const;
  void ApplyNonFocusColor(bool focused);
  std::unique_ptr<QTextDocument> ContentCopy() const;
  // Lays the copy out with this control's font, gutter and wrapping and draws it.
  void DrawCopy(QTextDocument& copy, QPainter& painter, const QRect& rect, const QColor& textColor) const;

  std::unique_ptr<TFieldDataLink> link_;
  std::unique_ptr<TdcEditFrame> frame_;
  TdcController* controller_ = nullptr;
  std::optional<QString> rememberedText_;
  std::optional<TColor> rememberedColor_;
  bool autoDisplay_ = true;
  bool loaded_ = false;
  bool focused_ = false;
  bool reparenting_ = false;
};
