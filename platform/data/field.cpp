// Fields: value conversion per type, display and edit texts through the
// locale's formatting routines, validation, lookup values, and the published
// properties of each field class.
#include "platform/data/field.h"

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/field_list_changes.h"
#include "platform/data/fields.h"
#include "platform/data/record_store.h"
#include "platform/data/sql_values.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"

#include <cmath>
#include <limits>

namespace {

// Turns values between the record, typed accessors and texts. A write runs through SetValue:
// Coerce brings the value to the field's type and range, Validate shows it to OnValidate, and only
// then does the data set store it. A read goes through Value or its byte and text variants, which
// answer from the candidate while Validate runs and from the data set otherwise. Texts leave
// through GetText and FormatText and come back through SetText and ParseText; the subclasses
// override these steps, not the path itself. At start-up the classes and their published
// properties are registered, each parent before its children.
bool IsNullish(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

QString NumberText(double value) { return FloatToStr(value); }

}  // namespace

// ---------------------------------------------------------------------------
// TField

TField::TField(TComponent* owner) : TField(owner, ftUnknown) {}

TField::TField(TComponent* owner, TFieldType dataType) : TComponent(owner), dataType_(dataType) {}

TField::~TField() {
  // Takes back the registration SetLookupDataSet made, so the lookup data set keeps no reference
  // to a freed field.
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  if (dataSet_) {
    // The local copy is needed because dataSet_ is cleared before FieldListChanged runs: by then
    // the field is out of the list and no longer points at the data set.
    TDataSet* dataSet = dataSet_;
    dataSet->fields_->Remove(this);
    dataSet_ = nullptr;
    dataSet->FieldListChanged();
  } else {
    NoteFieldListChange();  // freed once its data set let go of it, as Close frees default fields
  }
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The lookup data set can be freed before the field. With the pointer cleared, SetLookupValue
  // reports that the field cannot be modified instead of using a dead object.
  if (operation == opRemove && component == lookupDataSet_) lookupDataSet_ = nullptr;
}

// Value access outside validation passes through here, so a field without a data set raises an
// error naming it rather than following a null pointer.
TDataSet* TField::RequireDataSet() const {
  if (!dataSet_) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
  return dataSet_;
}

// Moves the field between data sets; null detaches it. The checks on both the new and the old data
// set come before the first list is touched, so if one throws, the field stays where it was. An
// unnamed field skips the duplicate check.
void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet) {
    dataSet->CheckInactive();
    if (!fieldName_.isEmpty() && dataSet->FindField(fieldName_))
      throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(fieldName_));
  }
  if (dataSet_) {
    dataSet_->CheckInactive();
    dataSet_->fields_->Remove(this);
    dataSet_->FieldListChanged();
  }
  dataSet_ = dataSet;
  if (dataSet_) {
    dataSet_->fields_->Add(this);
    dataSet_->FieldListChanged();
  }
}

void TField::SetFieldName(const QString& name) {
  // A change of case only, such as "Id" to "ID", skips the search, which could otherwise find this
  // very field and report it as its own duplicate.
  if (dataSet_ && name.compare(fieldName_, Qt::CaseInsensitive) != 0 && dataSet_->FindField(name))
    throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
  fieldName_ = name;
  // What was found by the old name is no longer what the name finds (invariant 13 in data_set.cpp).
  if (dataSet_) dataSet_->FieldListChanged();
}

// With a data set attached, the kind passes CheckInactive before it changes; a detached field can
// be changed freely.
void TField::SetFieldKind(TFieldKind kind) {
  if (dataSet_) dataSet_->CheckInactive();
  fieldKind_ = kind;
}

// The position is not stored in the field but looked up in the data set's list; -1 means there is
// no data set.
int TField::Index() const { return dataSet_ ? dataSet_->fields_->IndexOf(this) : -1; }

void TField::SetIndex(int index) {
  if (!dataSet_) return;
  dataSet_->fields_->Move(Index(), index);
  dataSet_->FieldListChanged();
}

// Setters report changes here. The layout flag goes on to the data set as given, and a detached
// field has nobody to tell.
void TField::PropertyChanged(bool layout) {
  if (dataSet_) dataSet_->FieldPropertyChanged(layout);
}

// The fallback is worked out at each call, so a field without a label of its own follows a later
// change of its name.
QString TField::DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }

// Zero or less means that no width was set; the default then comes from the class, which may
// derive it from Size or from its texts.
int TField::DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }

int TField::DefaultDisplayWidth() const { return 10; }

void TField::SetSize(int size) {
  // Constructors may call SetSize too: the field has no data set at that point, so the check is
  // skipped.
  if (dataSet_) dataSet_->CheckInactive();
  size_ = size;
}

bool TField::CanModify() const {
  if (readOnly_ || !dataSet_ || !dataSet_->CanModify()) return false;
  // A lookup field holds no value of its own to write; writing it writes its key fields. It is
  // therefore modifiable only if each key exists and is modifiable itself. With KeyFields "Region;
  // Shop", a read-only Shop makes the lookup read-only as well. The names are trimmed, so blanks
  // after a semicolon do no harm.
  if (fieldKind_ == fkLookup) {
    for (const QString& name : keyFields_.split(u';', Qt::SkipEmptyParts)) {
      const TField* key = dataSet_->FindField(name.trimmed());
      if (!key || !key->CanModify()) return false;
    }
    return true;
  }
  // Calculated, internally calculated and aggregate fields end here as not modifiable; their
  // values are not the user's to set.
  return fieldKind_ == fkData;
}

void TField::SetLookupDataSet(TDataSet* dataSet) {
  if (dataSet == lookupDataSet_) return;
  // The old registration is dropped before the new one is made, so that Notification only has to
  // watch the current lookup data set.
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  lookupDataSet_ = dataSet;
  if (lookupDataSet_) lookupDataSet_->FreeNotification(this);
}

// --- Values ---

Variant TField::Value() const {
  // While Validate runs, the candidate stands in for the stored value, so an OnValidate handler
  // that reads AsInteger or AsFloat sees what is about to be written, not what the record still
  // holds.
  if (validating_) return *validating_;
  return RequireDataSet()->GetFieldValue(this);
}

bool TField::IsNull() const {
  // Must follow the same rule as Value, or a handler could see a new value and the null state of
  // the old one.
  if (validating_) return IsNullish(*validating_);
  return RequireDataSet()->GetFieldIsNull(this);
}

QByteArray TField::ValueBytes() const {
  // Outside validation the data set is asked for the bytes themselves, so no Variant is built
  // here. ValueText does the same for text.
  if (validating_) return VariantToBytes(*validating_);
  return RequireDataSet()->GetFieldBytes(this);
}

QString TField::ValueText() const {
  if (validating_) return VarToStr(*validating_);
  return RequireDataSet()->GetFieldText(this);
}

// Does not look at validating_, so an OnValidate handler can compare the old value with the
// candidate that Value returns.
Variant TField::OldValue() const { return RequireDataSet()->GetOldFieldValue(this); }

void TField::SetValue(const Variant& value) {
  TDataSet* dataSet = RequireDataSet();
  // In dsCalcFields the data set is working out the lookup's result and needs it stored in the
  // field itself; in other states a write to a lookup field is turned into a write of its keys.
  if (fieldKind_ == fkLookup && dataSet->State() != dsCalcFields) {
    SetLookupValue(value);
    return;
  }
  // Null skips Coerce, so the overrides need no null case, and a string field keeps null instead
  // of turning it into an empty string.
  const Variant stored = IsNullish(value) ? Variant::Null() : Coerce(value);
  // Validation follows Coerce so that the handler judges the value as it will be stored: text " 42
  // " given to an integer field arrives as the number 42. If either step throws, the record is not
  // touched. Calculated values are not the user's input and are not validated.
  if (dataSet->State() != dsCalcFields && dataSet->State() != dsInternalCalc) Validate(stored);
  dataSet->SetFieldValue(this, stored);
}

// Writing a lookup field writes the key fields of the record it names.
void TField::SetLookupValue(const Variant& value) {
  if (!lookupDataSet_) throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
  // The lookup run backwards: it searches the result field for the value and fetches the key
  // fields of the record found. Setting a customer's name, for instance, yields that customer's
  // number.
  const Variant keys = IsNullish(value) ? Variant::Null()
                                        : lookupDataSet_->Lookup(lookupResultField_, value, lookupKeyFields_);
  const QStringList names = keyFields_.split(u';', Qt::SkipEmptyParts);
  // A single null cannot be spread over several key fields, so each is cleared in turn. With one
  // key field, SetFieldValues below is handed the null directly.
  if (names.size() > 1 && IsNullish(keys)) {
    for (const QString& name : names) dataSet_->FieldByName(name.trimmed())->Clear();
    return;
  }
  dataSet_->SetFieldValues(keyFields_, keys);
}

// Offers the candidate to OnValidate, which refuses it by throwing. Without a handler nothing
// needs checking and validating_ stays as it is.
void TField::Validate(const Variant& value) {
  if (!OnValidate) return;
  // The handler may set this same field again, which runs Validate inside Validate. Putting back
  // the saved pointer, not null, lets the outer handler go on reading its own candidate.
  const Variant* saved = validating_;
  validating_ = &value;
  try {
    OnValidate(this);
  } catch (...) {
    // validating_ points at a variable of the caller. Left set after a refusal, it would outlive
    // that variable and hide the stored value from later reads.
    validating_ = saved;
    throw;
  }
  validating_ = saved;
}

// The base class takes a value as it is; this is what lets TVariantField hold values of differing
// types.
Variant TField::Coerce(const Variant& value) const { return value; }

// Never returns. The Coerce overrides count on that: after a failed conversion they have no value
// to go on with.
void TField::ConversionError(const QString& typeName) const {
  throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2").arg(DisplayName(), typeName));
}

// The plain text of the value: formats apply, OnGetText does not.
QString TField::AsString() const {
  const Variant value = Value();
  return IsNullish(value) ? QString() : FormatText(value, false);
}
// ParseText may already coerce, and SetValue coerces again; the second pass receives a value of
// the field's type and leaves it the same.
void TField::SetAsString(const QString& value) { SetValue(ParseText(value)); }

namespace {
// Reads a value through a Variant conversion, turning its failure into the
// field's own message.
template <class T, class F>
T Convert(const TField* field, const Variant& v, T fallback, F convert, const char* typeName) {
  // Null is answered before any conversion, so AsInteger gives 0 both for null and for a stored 0;
  // IsNull tells them apart.
  if (IsNullish(v)) return fallback;
  try {
    return convert(v);
  } catch (const EVariantError&) {
    // Only the Variant's own conversion failure is reworded to name the field; other exceptions
    // pass through unchanged.
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2")
                             .arg(field->DisplayName(), QLatin1String(typeName)));
  }
}
}  // namespace

int TField::AsInteger() const {
  return Convert(this, Value(), 0, [](const Variant& v) { return v.AsInteger(); }, "Integer");
}
// The typed setters just wrap their argument and leave the rest to Coerce, so the field's class
// decides what is stored: SetAsInteger(5) on a string field stores the text "5".
void TField::SetAsInteger(int value) { SetValue(Variant(value)); }
qint64 TField::AsLargeInt() const {
  return Convert(this, Value(), qint64(0), [](const Variant& v) { return v.AsInt64(); }, "Largeint");
}
void TField::SetAsLargeInt(qint64 value) { SetValue(Variant(value)); }
double TField::AsFloat() const {
  return Convert(this, Value(), 0.0, [](const Variant& v) { return v.AsDouble(); }, "Float");
}
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }
Currency TField::AsCurrency() const {
  return Convert(this, Value(), Currency(), [](const Variant& v) { return v.AsCurrency(); }, "Currency");
}
void TField::SetAsCurrency(Currency value) { SetValue(Variant(value)); }
TDateTime TField::AsDateTime() const {
  return Convert(this, Value(), TDateTime(0), [](const Variant& v) { return v.AsDateTime(); }, "DateTime");
}
void TField::SetAsDateTime(TDateTime value) { SetValue(Variant::FromDate(value)); }
bool TField::AsBoolean() const {
  return Convert(this, Value(), false, [](const Variant& v) { return v.AsBoolean(); }, "Boolean");
}
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }

// --- Texts ---

QString TField::GetText(bool displayText) const {
  // A handler replaces the whole step, including the null test, so it is also called for null
  // values. If it leaves text alone, the result is empty. The cast is needed because handlers take
  // a field they may change.
  if (OnGetText) {
    QString text;
    OnGetText(const_cast<TField*>(this), text, displayText);
    return text;
  }
  const Variant value = Value();
  // A null blob still goes to FormatText, whose placeholder shows by its letter case whether there
  // is data.
  if (IsNullish(value) && !IsBlob()) return {};
  return FormatText(value, displayText);
}

// The base ignores whether the text is for display or for editing; classes with separate formats
// override this.
QString TField::FormatText(const Variant& value, bool) const { return VarToStr(value); }

Variant TField::ParseText(const QString& text) const {
  // Emptying an edit control thus stores null, not an empty string. Other text stays a string
  // here, and Coerce converts it in SetValue.
  return text.isEmpty() ? Variant::Null() : Variant(text);
}

void TField::SetText(const QString& text) {
  // A handler takes over entirely: nothing is parsed or stored unless it does so itself.
  if (OnSetText) OnSetText(this, text);
  else SetValue(ParseText(text));
}

void TField::FocusControl() {
  if (!dataSet_ || !dataSet_->Active()) return;
  // The event carries the address of this local pointer, not the field as deFieldChange does.
  // Receivers must read it as a TField** and must not keep it, since it ends with this call.
  TField* field = this;
  dataSet_->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

// ---------------------------------------------------------------------------
// Strings

TStringField::TStringField(TComponent* owner) : TStringField(owner, ftString) {}

TStringField::TStringField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {
  // Has to agree with the Size default of 20 registered for TStringField at the end of the file.
  SetSize(20);
}

// Longer texts are cut to Size; Size 0 keeps any length.
Variant TStringField::Coerce(const Variant& value) const {
  QString text = VarToStr(value);
  if (Size() > 0 && text.size() > Size()) text.truncate(Size());
  return Variant(text);
}

// Takes the data set's text directly, past FormatText and OnGetText.
QString TStringField::AsString() const { return ValueText(); }

int TStringField::DefaultDisplayWidth() const { return Size() > 0 ? Size() : 20; }

// ---------------------------------------------------------------------------
// Numbers

TNumericField::TNumericField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {
  SetAlignment(taRightJustify);
}

// Unlike the base version, this leaves out DisplayFormat and EditFormat, so code reading AsString
// gets the bare number however the field is shown.
QString TNumericField::AsString() const { return VarToStr(Value()); }

QString TNumericField::FormatText(const Variant& value, bool displayText) const {
  // Edit text uses EditFormat and falls back to DisplayFormat when that is empty. Display text
  // never falls back to EditFormat; without a DisplayFormat it is the plain number.
  const QString format = displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
  if (format.isEmpty()) return VarToStr(value);
  return FormatFloat(format, value.AsDouble());
}

TIntegerField::TIntegerField(TComponent* owner)
    : TIntegerField(owner, ftInteger, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

// Keeps the range the data type can hold, which Coerce applies as long as MinValue and MaxValue
// are both zero.
TIntegerField::TIntegerField(TComponent* owner, TFieldType dataType, qint64 low, qint64 high)
    : TNumericField(owner, dataType), typeLow_(low), typeHigh_(high) {}

Variant TIntegerField::Coerce(const Variant& value) const {
  qint64 number;
  if (VarIsStr(value)) {
    const QString text = value.AsString().trimmed();
    // Text that is no number raises EConvertError, while a number out of range raises
    // EDatabaseError further down; callers that catch only one will miss the other.
    if (!TryStrToInt64(text, number))
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  } else {
    try {
      number = value.AsInt64();
    } catch (const EVariantError&) {
      ConversionError(QStringLiteral("Integer"));
    }
  }
  // Zero in both means that no limits were set. One nonzero limit is enough to replace both ends
  // of the type's range, so the two are set as a pair: MinValue 1 and MaxValue 12 accept 1 to 12,
  // both included.
  const bool limited = minValue_ != 0 || maxValue_ != 0;
  const qint64 low = limited ? minValue_ : typeLow_;
  const qint64 high = limited ? maxValue_ : typeHigh_;
  if (number < low || number > high)
    throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                             .arg(number)
                             .arg(DisplayName())
                             .arg(low)
                             .arg(high));
  // The Variant's type follows the size of the number, not the field's class: 2147483647 is kept
  // as an int, 2147483648 as a 64-bit integer. Code that looks at the Variant of a Largeint field
  // must expect either.
  if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
    return Variant(static_cast<int>(number));
  return Variant(static_cast<std::int64_t>(number));
}

Variant TIntegerField::ParseText(const QString& text) const {
  // Blank text has to be caught here, since Coerce would reject it as no valid integer.
  if (text.trimmed().isEmpty()) return Variant::Null();
  return Coerce(Variant(text));
}

// The bounds are those of a signed 16-bit number, and TWordField's are those of an unsigned one,
// so 40000 is refused here and accepted there.
TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent* owner) : TIntegerField(owner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TComponent* owner)
    : TIntegerField(owner, ftAutoInc, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()) {}

// The range is that of qint64 itself, so without MinValue and MaxValue the check in Coerce cannot
// fail.
TLargeintField::TLargeintField(TComponent* owner)
    : TIntegerField(owner, ftLargeint, std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max()) {}

TFloatField::TFloatField(TComponent* owner) : TFloatField(owner, ftFloat) {}

TFloatField::TFloatField(TComponent* owner, TFieldType dataType) : TNumericField(owner, dataType) {}

Variant TFloatField::Coerce(const Variant& value) const {
  double number;
  if (VarIsStr(value)) {
    number = StrToFloat(value.AsString().trimmed());
  } else {
    try {
      number = value.AsDouble();
    } catch (const EVariantError&) {
      ConversionError(QStringLiteral("Float"));
    }
  }
  // Works as in TIntegerField, with zero in both meaning no limits, but there is no type range to
  // fall back on: an unlimited field takes the number as it is.
  if ((minValue_ != 0 || maxValue_ != 0) && (number < minValue_ || number > maxValue_))
    throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                             .arg(NumberText(number), DisplayName(), NumberText(minValue_), NumberText(maxValue_)));
  return Variant(number);
}

// Without a format: general format at Precision digits, or money.
QString TFloatField::FormatText(const Variant& value, bool displayText) const {
  const QString format = displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
  const double number = value.AsDouble();
  if (!format.isEmpty()) return FormatFloat(format, number);
  // Money without a format: the display text uses the currency style, the edit text the fixed
  // style, both with the locale's number of decimals.
  if (currency_) {
    const int digits = FormatSettings().CurrencyDecimals;
    return displayText ? FloatToStrF(number, ffCurrency, precision_, digits)
                       : FloatToStrF(number, ffFixed, precision_, digits);
  }
  return FloatToStrF(number, ffGeneral, precision_, 0);
}

Variant TFloatField::ParseText(const QString& text) const {
  QString plain = text.trimmed();
  if (plain.isEmpty()) return Variant::Null();
  // Lets the user type money the way it is displayed. With "$" and "," as the locale's symbols,
  // "$1,234.50" becomes "1234.50" before it is converted. Fields that are not money get no such
  // stripping.
  if (currency_) {
    plain.remove(FormatSettings().CurrencyString);
    plain.remove(FormatSettings().ThousandSeparator);
  }
  return Coerce(Variant(plain));
}

// The Currency flag makes FormatText and ParseText treat the number as money; the registered
// default for this class is true to match.
TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner, ftCurrency) { SetCurrency(true); }

// ---------------------------------------------------------------------------
// Booleans

TBooleanField::TBooleanField(TComponent* owner) : TField(owner, ftBoolean) {
  // Gives the two texts their first values, True and False; PropertyChanged does nothing yet, as
  // the field has no data set.
  SetDisplayValues(QString());
}

void TBooleanField::SetDisplayValues(const QString& values) {
  displayValues_ = values;
  // Only the first semicolon separates: "Yes;No" gives Yes and No, and "A;B;C" gives A and "B;C".
  // Without a semicolon the whole string is the true text and the false text is empty.
  const qsizetype semicolon = values.indexOf(u';');
  trueText_ = values.isEmpty() ? QStringLiteral("True") : values.left(semicolon < 0 ? values.size() : semicolon);
  falseText_ = values.isEmpty() ? QStringLiteral("False") : (semicolon < 0 ? QString() : values.mid(semicolon + 1));
  PropertyChanged(false);
}

Variant TBooleanField::Coerce(const Variant& value) const {
  if (value.Type() == varBoolean) return value;
  // Text is matched against the display texts by ParseText, which returns null for blank text, so
  // a blank string is stored as null.
  if (VarIsStr(value)) return ParseText(value.AsString());
  try {
    return Variant(value.AsBoolean());
  } catch (const EVariantError&) {
    ConversionError(QStringLiteral("Boolean"));
  }
}

QString TBooleanField::FormatText(const Variant& value, bool) const {
  return value.AsBoolean() ? trueText_ : falseText_;
}

// The display texts, or any prefix of them, in any case; True/False too.
Variant TBooleanField::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return Variant::Null();
  // Tests whether the typed text is the beginning of word, so "y" is enough for "Yes".
  auto names = [&t](const QString& word) { return !word.isEmpty() && word.startsWith(t, Qt::CaseInsensitive); };
  // True is tried first and wins where both texts share a beginning: with "On;Off", "o" means true
  // and "of" means false.
  if (names(trueText_) || names(QStringLiteral("True"))) return Variant(true);
  if (names(falseText_) || names(QStringLiteral("False"))) return Variant(false);
  throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(t, DisplayName()));
}

int TBooleanField::DefaultDisplayWidth() const {
  // Wide enough for the longer text: 5 characters for True and False.
  return static_cast<int>(std::max(trueText_.size(), falseText_.size()));
}

// ---------------------------------------------------------------------------
// Dates and times

TDateTimeField::TDateTimeField(TComponent* owner) : TDateTimeField(owner, ftDateTime) {}

TDateTimeField::TDateTimeField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}

// Texts read in the locale's date format, or as "yyyy-mm-dd hh:nn:ss".
Variant TDateTimeField::Coerce(const Variant& value) const {
  if (VarIsStr(value)) {
    const QString text = value.AsString().trimmed();
    TDateTime date;
    // The SQL form is tried before the locale's, so text in that form is not left to the locale's
    // reading of it.
    if (TryParseSqlDateText(text, date) || TryStrToDateTime(text, date)) return Variant::FromDate(date);
    // A time on its own is tried this way only for ftTime fields, and only after both date forms
    // have failed.
    if (DataType() == ftTime && TryStrToTime(text, date)) return Variant::FromDate(date);
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  }
  try {
    return Variant::FromDate(value.AsDateTime());
  } catch (const EVariantError&) {
    ConversionError(QStringLiteral("DateTime"));
  }
}

QString TDateTimeField::FormatText(const Variant& value, bool displayText) const {
  // DisplayFormat is for showing only. Edit text keeps to the locale's default format, since the
  // user's text comes back through Coerce, which knows nothing of DisplayFormat.
  QString format = displayText ? DisplayFormat() : QString();
  if (format.isEmpty()) {
    if (DataType() == ftDate) format = FormatSettings().ShortDateFormat;
    else if (DataType() == ftTime) format = FormatSettings().LongTimeFormat;
    else format = QStringLiteral("c");
  }
  return FormatDateTime(format, value.AsDateTime());
}

Variant TDateTimeField::ParseText(const QString& text) const {
  if (text.trimmed().isEmpty()) return Variant::Null();
  return Coerce(Variant(text));
}

TDateField::TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}

TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}

// ---------------------------------------------------------------------------
// Blobs

TBlobField::TBlobField(TComponent* owner) : TBlobField(owner, ftBlob) {}

TBlobField::TBlobField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}

QByteArray TBlobField::AsBytes() const { return ValueBytes(); }

void TBlobField::SetAsBytes(const QByteArray& bytes) { SetValue(BytesToVariant(bytes)); }

// Latin-1 maps each byte to the character of the same number, so byte E9 becomes U+00E9 and Coerce
// can turn the text back into the same bytes.
QString TBlobField::AsString() const { return QString::fromLatin1(AsBytes()); }

// Texts carry their bytes one per character.
Variant TBlobField::Coerce(const Variant& value) const {
  // Only characters up to U+00FF have a byte of their own here; text beyond that range belongs in
  // a memo field, which keeps it as text.
  if (VarIsStr(value)) return BytesToVariant(value.AsString().toLatin1());
  // Anything but text or a byte array is refused; a number, for instance, has no agreed form as
  // bytes.
  if (!IsByteArrayVariant(value)) ConversionError(QStringLiteral("Blob"));
  return value;
}

QString TBlobField::FormatText(const Variant&, bool) const {
  QString kind = QStringLiteral("(Blob)");
  if (DataType() == ftMemo || DataType() == ftFmtMemo || DataType() == ftOraClob) kind = QStringLiteral("(Memo)");
  else if (DataType() == ftGraphic) kind = QStringLiteral("(Graphic)");
  // Mixed case stands for null and upper case for data: an empty memo shows as "(Memo)", a filled
  // one as "(MEMO)". The content itself is read with AsString.
  return IsNull() ? kind : kind.toUpper();
}

void TBlobField::LoadFromStream(TStream* stream) {
  // Takes what lies between the current position and the end: a stream of 10 bytes at position 4
  // yields 6. The field is set only after the read, so a read that throws leaves its value alone.
  QByteArray bytes(static_cast<qsizetype>(stream->Size() - stream->Position()), Qt::Uninitialized);
  stream->ReadBuffer(bytes.data(), bytes.size());
  SetAsBytes(bytes);
}

void TBlobField::SaveToStream(TStream* stream) const {
  const QByteArray bytes = AsBytes();
  stream->WriteBuffer(bytes.constData(), bytes.size());
}

void TBlobField::LoadFromFile(const QString& fileName) {
  // Other programs may read the file meanwhile but not write it, so its size and content stay in
  // step while it is loaded.
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TBlobField::SaveToFile(const QString& fileName) const {
  SaveFileWhole(fileName, AsBytes());
}

TMemoField::TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}

// Memo content is text, so it is taken as such instead of byte by byte as in TBlobField.
QString TMemoField::AsString() const { return ValueText(); }

// Goes past ParseText, so an empty string is stored as an empty string; SetText would store null.
void TMemoField::SetAsString(const QString& value) { SetValue(Variant(value)); }

Variant TMemoField::Coerce(const Variant& value) const {
  // Bytes are taken as UTF-8. A file loaded into a memo arrives through SetAsBytes and SetValue
  // and is thus stored as text.
  if (IsByteArrayVariant(value)) return Variant(QString::fromUtf8(VariantToBytes(value)));
  return Variant(VarToStr(value));
}

TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner, ftGraphic) {}

TVariantField::TVariantField(TComponent* owner) : TField(owner, ftVariant) {}

// ---------------------------------------------------------------------------
// Factory and names

TField* CreateFieldForType(TFieldType type, TComponent* owner) {
  // The new field belongs to owner but is in no data set until SetDataSet is called. Its DataType
  // is the one its class sets, not always the type asked for: ftBCD yields a TFloatField of
  // ftFloat, ftGuid a TStringField of ftString.
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid: return new TStringField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftWord: return new TWordField(owner);
    case ftAutoInc: return new TAutoIncField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat:
    case ftBCD:
    case ftFMTBcd: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime:
    case ftTimeStamp: return new TDateTimeField(owner);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return new TMemoField(owner);
    case ftGraphic: return new TGraphicField(owner);
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftOraBlob: return new TBlobField(owner);
    // Types without a class of their own still get a field, which keeps values unconverted; the
    // result is never null.
    default: return new TVariantField(owner);
  }
}

namespace {
const QStringList& FieldTypeNames() {
  // FieldTypeName uses the type's numeric value as the index, so the names must stay in the order
  // of the enum; one inserted out of place shifts those after it.
  static const QStringList names = {
      "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency",
      "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
      "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar",
      "ftWideString", "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob",
      "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd"};
  return names;
}
}  // namespace

// value() returns an empty string for an index outside the list instead of failing.
QString FieldTypeName(TFieldType type) { return FieldTypeNames().value(type); }

// ---------------------------------------------------------------------------
// Published properties

namespace {
// The constant exists only so that the registration runs during static initialization, before
// main.
const bool field_registered = [] {
  const TTypeInfo* alignment =
      RegisterEnumType(QStringLiteral("TAlignment"), {"taLeftJustify", "taRightJustify", "taCenter"});
  const TTypeInfo* kind = RegisterEnumType(
      QStringLiteral("TFieldKind"), {"fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate"});
  // The last argument, where given, is the property's default. It has to agree with what a new
  // field starts with, or the property system would hold a wrong idea of an untouched field.
  RegisterClassInfo<TField, TComponent>(QStringLiteral("TField"))
      .Property(QStringLiteral("Alignment"), alignment, &TField::Alignment, &TField::SetAlignment)
      .Property(QStringLiteral("DisplayLabel"), &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Property(QStringLiteral("DisplayWidth"), &TField::DisplayWidth, &TField::SetDisplayWidth)
      .Property(QStringLiteral("EditMask"), &TField::EditMask, &TField::SetEditMask)
      .Property(QStringLiteral("FieldKind"), kind, &TField::FieldKind, &TField::SetFieldKind, fkData)
      .Property(QStringLiteral("FieldName"), &TField::FieldName, &TField::SetFieldName)
      .Property(QStringLiteral("Index"), &TField::Index, &TField::SetIndex)
      .Property(QStringLiteral("KeyFields"), &TField::KeyFields, &TField::SetKeyFields)
      .Property(QStringLiteral("LookupDataSet"), &TField::LookupDataSet, &TField::SetLookupDataSet)
      .Property(QStringLiteral("LookupKeyFields"), &TField::LookupKeyFields, &TField::SetLookupKeyFields)
      .Property(QStringLiteral("LookupResultField"), &TField::LookupResultField, &TField::SetLookupResultField)
      .Property(QStringLiteral("Origin"), &TField::Origin, &TField::SetOrigin)
      .Property(QStringLiteral("ReadOnly"), &TField::ReadOnly, &TField::SetReadOnly, false)
      .Property(QStringLiteral("Required"), &TField::Required, &TField::SetRequired, false)
      .Property(QStringLiteral("Size"), &TField::Size, &TField::SetSize, 0)
      .Property(QStringLiteral("Visible"), &TField::Visible, &TField::SetVisible, true);
  RegisterClassInfo<TStringField, TField>(QStringLiteral("TStringField"))
      .Property(QStringLiteral("FixedChar"), &TStringField::FixedChar, &TStringField::SetFixedChar, false)
      .Redefault(QStringLiteral("Size"), 20);
  // The format accessors belong to TField but are published only for numbers, and DisplayFormat
  // also for dates, where FormatText uses them. Right alignment repeats the constructor's choice.
  RegisterClassInfo<TNumericField, TField>(QStringLiteral("TNumericField"))
      .Property(QStringLiteral("DisplayFormat"), &TField::DisplayFormat, &TField::SetDisplayFormat)
      .Property(QStringLiteral("EditFormat"), &TField::EditFormat, &TField::SetEditFormat)
      .Redefault(QStringLiteral("Alignment"), taRightJustify);
  RegisterClassInfo<TIntegerField, TNumericField>(QStringLiteral("TIntegerField"))
      .Property(QStringLiteral("MaxValue"), &TIntegerField::MaxValue, &TIntegerField::SetMaxValue, qint64(0))
      .Property(QStringLiteral("MinValue"), &TIntegerField::MinValue, &TIntegerField::SetMinValue, qint64(0));
  // These classes publish nothing of their own; they are registered so that they can be known by
  // name with the properties of their parent.
  RegisterClassInfo<TSmallintField, TIntegerField>(QStringLiteral("TSmallintField"));
  RegisterClassInfo<TWordField, TIntegerField>(QStringLiteral("TWordField"));
  RegisterClassInfo<TAutoIncField, TIntegerField>(QStringLiteral("TAutoIncField"));
  RegisterClassInfo<TLargeintField, TIntegerField>(QStringLiteral("TLargeintField"));
  RegisterClassInfo<TFloatField, TNumericField>(QStringLiteral("TFloatField"))
      .Property(QStringLiteral("Currency"), &TFloatField::IsCurrency, &TFloatField::SetCurrency, false)
      .Property(QStringLiteral("MaxValue"), &TFloatField::MaxValue, &TFloatField::SetMaxValue)
      .Property(QStringLiteral("MinValue"), &TFloatField::MinValue, &TFloatField::SetMinValue)
      .Property(QStringLiteral("Precision"), &TFloatField::Precision, &TFloatField::SetPrecision, 15);
  RegisterClassInfo<TCurrencyField, TFloatField>(QStringLiteral("TCurrencyField"))
      .Redefault(QStringLiteral("Currency"), true);
  RegisterClassInfo<TBooleanField, TField>(QStringLiteral("TBooleanField"))
      .Property(QStringLiteral("DisplayValues"), &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
  RegisterClassInfo<TDateTimeField, TField>(QStringLiteral("TDateTimeField"))
      .Property(QStringLiteral("DisplayFormat"), &TField::DisplayFormat, &TField::SetDisplayFormat);
  RegisterClassInfo<TDateField, TDateTimeField>(QStringLiteral("TDateField"));
  RegisterClassInfo<TTimeField, TDateTimeField>(QStringLiteral("TTimeField"));
  RegisterClassInfo<TBlobField, TField>(QStringLiteral("TBlobField"));
  RegisterClassInfo<TMemoField, TBlobField>(QStringLiteral("TMemoField"));
  RegisterClassInfo<TGraphicField, TBlobField>(QStringLiteral("TGraphicField"));
  RegisterClassInfo<TVariantField, TField>(QStringLiteral("TVariantField"));
  return true;
}();
}  // namespace
