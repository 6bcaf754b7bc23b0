// Property editors: what an object inspector uses to show a published
// property of the selected report objects as text, a value list, a dialog or
// a drawn item. The value is read from the first edited object and written to
// every one of them.
#pragma once

#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class TCanvas;
class TObject;
struct TPropInfo;
struct TRect;

// Attribute bits; the others are flags the inspector reads as they stand.
constexpr unsigned paValueList = 0x01;
constexpr unsigned paSortList = 0x02;
constexpr unsigned paOwnerDrawn = 0x40;

class TxrPropertyEditor {
public:
  explicit TxrPropertyEditor(TObject* designer);
  virtual ~TxrPropertyEditor();
  TxrPropertyEditor(const TxrPropertyEditor&) = delete;
  TxrPropertyEditor& operator=(const TxrPropertyEditor&) = delete;

  TObject* Designer() const { return designer_; }
  // One edited object and its property (the same property of every object).
  void AddObject(TObject* object, const TPropInfo* prop);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  TStringList& Values() { return values_; }

  // Steps to the next entry of the value list (the first after the last or
  // after a value not in it); false for an empty list.
  virtual bool Edit();
  virtual unsigned GetAttributes() const { return 8; }
  virtual QString GetName() const;
  virtual int GetExtraListWidth() const { return itemHeight_ + 2; }
  virtual QString GetValue() const { return QStringLiteral("(Unknown)"); }
  virtual void GetValues();
  virtual void SetValue(const QString& /*value*/) {}
  virtual void DrawListItem(TCanvas* canvas, const QString& item, const TRect& rect);
  virtual void DrawValue(TCanvas* canvas, const TRect& rect);

protected:
  TObject* FirstObject() const;
  const TPropInfo* FirstProp() const;
  qint64 OrdValue() const;
  QString StrValue() const;
  void SetOrdValue(qint64 value) { SetValueOfAll(Variant(value)); }
  void SetStrValue(const QString& value) { SetValueOfAll(Variant(value)); }
  // Written to every edited object.
  void SetValueOfAll(const Variant& value);

private:
  TObject* designer_;
  std::vector<TObject*> objects_;
  std::vector<const TPropInfo*> props_;
  int itemHeight_ = 16;
  TStringList values_;
};

class TxrIntegerProperty : public TxrPropertyEditor {
public:
  using TxrPropertyEditor::TxrPropertyEditor;
  QString GetValue() const override;
  void SetValue(const QString& value) override;
};

class TxrStringProperty : public TxrPropertyEditor {
public:
  using TxrPropertyEditor::TxrPropertyEditor;
  QString GetValue() const override { return StrValue(); }
  void SetValue(const QString& value) override { SetStrValue(value); }
};

class TxrClassProperty : public TxrPropertyEditor {
public:
  using TxrPropertyEditor::TxrPropertyEditor;
  unsigned GetAttributes() const override { return 56; }
  QString GetValue() const override { return QString(); }
};

class TxrNameProperty : public TxrStringProperty {
public:
  using TxrStringProperty::TxrStringProperty;
  unsigned GetAttributes() const override { return 0; }
};

class TxrColorProperty : public TxrIntegerProperty {
public:
  using TxrIntegerProperty::TxrIntegerProperty;
  unsigned GetAttributes() const override { return 73; }
  QString GetValue() const override;
  void SetValue(const QString& value) override;
  void GetValues() override;
  // The colour dialog on the current colour; the colour chosen is set.
  bool Edit() override;
  void DrawListItem(TCanvas* canvas, const QString& item, const TRect& rect) override;
  void DrawValue(TCanvas* canvas, const TRect& rect) override;
};

class TxrFontProperty : public TxrClassProperty {
public:
  using TxrClassProperty::TxrClassProperty;
  unsigned GetAttributes() const override { return 60; }
  // The font dialog on the current font; the font chosen is set.
  bool Edit() override;
};

class TxrFontNameProperty : public TxrStringProperty {
public:
  using TxrStringProperty::TxrStringProperty;
  unsigned GetAttributes() const override { return 11; }
  void GetValues() override;
};

class TxrFontCharsetProperty : public TxrIntegerProperty {
public:
  using TxrIntegerProperty::TxrIntegerProperty;
  unsigned GetAttributes() const override { return 11; }
  QString GetValue() const override;
  void SetValue(const QString& value) override;
  void GetValues() override;
};

class TxrModalResultProperty : public TxrIntegerProperty {
public:
  using TxrIntegerProperty::TxrIntegerProperty;
  unsigned GetAttributes() const override { return 9; }
  QString GetValue() const override;
  void SetValue(const QString& value) override;
  void GetValues() override;
};

class TxrShortCutProperty : public TxrPropertyEditor {
public:
  using TxrPropertyEditor::TxrPropertyEditor;
  unsigned GetAttributes() const override { return 9; }
  QString GetValue() const override;
  void SetValue(const QString& value) override;
  void GetValues() override;
};

class TxrCursorProperty : public TxrIntegerProperty {
public:
  using TxrIntegerProperty::TxrIntegerProperty;
  unsigned GetAttributes() const override { return 11; }
  QString GetValue() const override;
  void SetValue(const QString& value) override;
  void GetValues() override;
};

// The shortcuts the shortcut editor offers, in order (108 codes).
const std::vector<std::uint16_t>& ShortCutChoices();
