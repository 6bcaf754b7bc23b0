// Fields: the typed view of one column of a data set's current record. A field
// reads and writes the data set's active record buffer and turns values into
// display and edit texts through the locale profile's formatting routines.
#pragma once

#include "platform/data/alignment.h"
#include "platform/rtl/component.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>

class TDataSet;
class TField;
class TStream;

// The field kinds callers name; the order is the one their numbers keep.
enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

using TFieldNotifyEvent = std::function<void(TField* sender)>;
// displayText is true for the display text, false for the edit text.
using TFieldGetTextEvent = std::function<void(TField* sender, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const QString& text)>;

// The base field. Values live in the data set's record buffers, never in the
// field: a field without an open data set has no value to give.
class TField : public TComponent {
public:
  explicit TField(TComponent* owner = nullptr);
  ~TField() override;

  // --- Binding ---
  TDataSet* DataSet() const { return dataSet_; }
  // Adds the field to the data set's field list (removes it from the previous one).
  void SetDataSet(TDataSet* dataSet);
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  TFieldType DataType() const { return dataType_; }
  // 1-based number of the data column behind the field; 0 for calculated and lookup fields.
  int FieldNo() const { return fieldNo_; }
  // Position in the data set's field list; setting it moves the field.
  int Index() const;
  void SetIndex(int index);
  // "table.column" the value came from, when the data set knows it.
  QString Origin() const { return origin_; }
  void SetOrigin(const QString& origin) { origin_ = origin; }
  bool Calculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkInternalCalc; }
  bool Lookup() const { return fieldKind_ == fkLookup; }
  virtual bool IsBlob() const { return false; }

  // --- Presentation ---
  QString DisplayLabel() const;  // FieldName when none was set
  void SetDisplayLabel(const QString& label) { displayLabel_ = label; PropertyChanged(true); }
  QString DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const;  // derived from the type and Size when none was set
  void SetDisplayWidth(int width) { displayWidth_ = width; PropertyChanged(true); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; PropertyChanged(true); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment) { alignment_ = alignment; PropertyChanged(false); }
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format) { displayFormat_ = format; PropertyChanged(false); }
  QString EditFormat() const { return editFormat_; }
  void SetEditFormat(const QString& format) { editFormat_ = format; PropertyChanged(false); }
  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask) { editMask_ = mask; PropertyChanged(false); }

  // --- Rules ---
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; PropertyChanged(false); }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  int Size() const { return size_; }
  void SetSize(int size);
  // True when the field may be written now: not read-only, and the data set can modify.
  bool CanModify() const;

  // --- Lookup fields ---
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet);
  QString KeyFields() const { return keyFields_; }  // ';'-separated fields of this data set
  void SetKeyFields(const QString& names) { keyFields_ = names; }
  QString LookupKeyFields() const { return lookupKeyFields_; }  // ';'-separated, in LookupDataSet
  void SetLookupKeyFields(const QString& names) { lookupKeyFields_ = names; }
  QString LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(const QString& name) { lookupResultField_ = name; }

  // --- Value of the active record ---
  Variant Value() const;
  void SetValue(const Variant& value);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& value) { SetValue(value); }
  virtual QString AsString() const;
  virtual void SetAsString(const QString& value);
  virtual int AsInteger() const;
  virtual void SetAsInteger(int value);
  virtual qint64 AsLargeInt() const;
  virtual void SetAsLargeInt(qint64 value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  bool IsNull() const;
  void Clear() { SetValue(Variant()); }
  // The value the record had before the current edit (in batch mode: when last written).
  Variant OldValue() const;

  // --- Texts ---
  // Through OnGetText when assigned, else DisplayFormat (display) or EditFormat (edit).
  QString DisplayText() const { return GetText(true); }
  QString Text() const { return GetText(false); }
  // Through OnSetText when assigned, else the type's parsing.
  void SetText(const QString& text);

  // Fires OnValidate with the value about to be stored (Value() reads it meanwhile).
  void Validate(const Variant& value);
  // Asks the data links to focus the control that shows this field.
  void FocusControl();

  // --- Events ---
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;
  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  TField(TComponent* owner, TFieldType dataType);

  // Converts a value given to SetValue into the value stored for this type;
  // raises EDatabaseError when it does not fit (range, text that is not a number).
  virtual Variant Coerce(const Variant& value) const;
  // The text of a non-null value without OnGetText.
  virtual QString FormatText(const Variant& value, bool displayText) const;
  // The value a text stands for without OnSetText; null for an empty text.
  virtual Variant ParseText(const QString& text) const;
  virtual int DefaultDisplayWidth() const;
  QString GetText(bool displayText) const;
  [[noreturn]] void ConversionError(const QString& typeName) const;
  // The value's bytes straight from the record buffer (blobs).
  QByteArray ValueBytes() const;
  // VarToStr of the value, straight from the record buffer when it holds text.
  QString ValueText() const;
  // Tells the data set a presentation property changed (layout: columns must be rebuilt).
  void PropertyChanged(bool layout);

private:
  friend class TDataSet;
  friend class TFields;

  TDataSet* RequireDataSet() const;
  void SetLookupValue(const Variant& value);

  TDataSet* dataSet_ = nullptr;
  TDataSet* lookupDataSet_ = nullptr;
  QString fieldName_;
  QString displayLabel_;
  QString displayFormat_;
  QString editFormat_;
  QString editMask_;
  QString origin_;
  QString keyFields_;
  QString lookupKeyFields_;
  QString lookupResultField_;
  TFieldType dataType_ = ftUnknown;
  TFieldKind fieldKind_ = fkData;
  TAlignment alignment_ = taLeftJustify;
  int size_ = 0;
  int displayWidth_ = 0;  // 0: derived
  int fieldNo_ = 0;       // set by the data set when it binds the field
  int slot_ = -1;         // column of the record buffer (data) or of the calc buffer
  const Variant* validating_ = nullptr;  // the value OnValidate looks at
  bool visible_ = true;
  bool readOnly_ = false;
  bool required_ = false;
};

class TStringField : public TField {
public:
  explicit TStringField(TComponent* owner = nullptr);
  QString AsString() const override;  // the value's text; no format applies to strings
  bool FixedChar() const { return fixedChar_; }
  void SetFixedChar(bool fixed) { fixedChar_ = fixed; }

protected:
  TStringField(TComponent* owner, TFieldType dataType);
  Variant Coerce(const Variant& value) const override;
  int DefaultDisplayWidth() const override;

private:
  bool fixedChar_ = false;
};

// Numbers: right-aligned, formatted through FormatFloat with DisplayFormat/EditFormat.
class TNumericField : public TField {
public:
  QString AsString() const override;  // the plain number, formats aside

protected:
  TNumericField(TComponent* owner, TFieldType dataType);
  QString FormatText(const Variant& value, bool displayText) const override;
};

// Whole numbers; MinValue/MaxValue 0 and 0 mean the type's own range.
class TIntegerField : public TNumericField {
public:
  explicit TIntegerField(TComponent* owner = nullptr);
  qint64 MinValue() const { return minValue_; }
  void SetMinValue(qint64 value) { minValue_ = value; }
  qint64 MaxValue() const { return maxValue_; }
  void SetMaxValue(qint64 value) { maxValue_ = value; }

protected:
  TIntegerField(TComponent* owner, TFieldType dataType, qint64 low, qint64 high);
  Variant Coerce(const Variant& value) const override;
  Variant ParseText(const QString& text) const override;
  int DefaultDisplayWidth() const override { return 11; }

private:
  qint64 typeLow_;
  qint64 typeHigh_;
  qint64 minValue_ = 0;
  qint64 maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
public:
  explicit TSmallintField(TComponent* owner = nullptr);

protected:
  int DefaultDisplayWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
public:
  explicit TWordField(TComponent* owner = nullptr);

protected:
  int DefaultDisplayWidth() const override { return 5; }
};

class TAutoIncField : public TIntegerField {
public:
  explicit TAutoIncField(TComponent* owner = nullptr);
};

class TLargeintField : public TIntegerField {
public:
  explicit TLargeintField(TComponent* owner = nullptr);

protected:
  int DefaultDisplayWidth() const override { return 15; }
};

class TFloatField : public TNumericField {
public:
  explicit TFloatField(TComponent* owner = nullptr);
  // Formats as money ("￥1.00") when no DisplayFormat is set.
  bool IsCurrency() const { return currency_; }
  void SetCurrency(bool currency) { currency_ = currency; PropertyChanged(false); }
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; PropertyChanged(false); }
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { minValue_ = value; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { maxValue_ = value; }

protected:
  TFloatField(TComponent* owner, TFieldType dataType);
  Variant Coerce(const Variant& value) const override;
  QString FormatText(const Variant& value, bool displayText) const override;
  Variant ParseText(const QString& text) const override;
  int DefaultDisplayWidth() const override { return 10; }

private:
  bool currency_ = false;
  int precision_ = 15;
  double minValue_ = 0;
  double maxValue_ = 0;
};

class TCurrencyField : public TFloatField {
public:
  explicit TCurrencyField(TComponent* owner = nullptr);
};

// DisplayValues "yes;no" names the texts of true and false ("True;False" by default).
class TBooleanField : public TField {
public:
  explicit TBooleanField(TComponent* owner = nullptr);
  QString DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const QString& values);

protected:
  Variant Coerce(const Variant& value) const override;
  QString FormatText(const Variant& value, bool displayText) const override;
  Variant ParseText(const QString& text) const override;
  int DefaultDisplayWidth() const override;

private:
  QString displayValues_;
  QString trueText_;
  QString falseText_;
};

// Date-times as stored files keep them: days since 1899-12-30. Without a
// DisplayFormat: short date, long time, or both ("c").
class TDateTimeField : public TField {
public:
  explicit TDateTimeField(TComponent* owner = nullptr);

protected:
  TDateTimeField(TComponent* owner, TFieldType dataType);
  Variant Coerce(const Variant& value) const override;
  QString FormatText(const Variant& value, bool displayText) const override;
  Variant ParseText(const QString& text) const override;
  int DefaultDisplayWidth() const override { return 18; }
};

class TDateField : public TDateTimeField {
public:
  explicit TDateField(TComponent* owner = nullptr);

protected:
  int DefaultDisplayWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
public:
  explicit TTimeField(TComponent* owner = nullptr);

protected:
  int DefaultDisplayWidth() const override { return 10; }
};

// Binary values. The display text is "(BLOB)", "(MEMO)" or "(GRAPHIC)", in
// capitals when the field holds data.
class TBlobField : public TField {
public:
  explicit TBlobField(TComponent* owner = nullptr);
  bool IsBlob() const override { return true; }
  // The bytes, one character each, as 8-bit text callers expect.
  QString AsString() const override;
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& bytes);
  int BlobSize() const { return AsBytes().size(); }
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream) const;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

protected:
  TBlobField(TComponent* owner, TFieldType dataType);
  Variant Coerce(const Variant& value) const override;
  QString FormatText(const Variant& value, bool displayText) const override;
  int DefaultDisplayWidth() const override { return 10; }
};

// Long text. AsString is the whole text; the display text stays "(MEMO)".
class TMemoField : public TBlobField {
public:
  explicit TMemoField(TComponent* owner = nullptr);
  QString AsString() const override;
  void SetAsString(const QString& value) override;

protected:
  Variant Coerce(const Variant& value) const override;
};

class TGraphicField : public TBlobField {
public:
  explicit TGraphicField(TComponent* owner = nullptr);
};

// Columns whose values have no declared type (expressions): any value.
class TVariantField : public TField {
public:
  explicit TVariantField(TComponent* owner = nullptr);
};

// A field of the class that stands for a column type (TStringField for ftString ...),
// owned by owner.
TField* CreateFieldForType(TFieldType type, TComponent* owner);
QString FieldTypeName(TFieldType type);
