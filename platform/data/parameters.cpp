// Parameters of ADO-style queries: the ':name' markers found in SQL text
// (outside quotes and comments) and the values bound to them.
#include "platform/data/parameters.h"

#include "platform/data/database_error.h"
#include "platform/data/record_store.h"
#include "platform/data/sql_tokenizer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

namespace {

// The field type a value stands for, when the parameter has none yet.
TFieldType TypeOfValue(const Variant& value) {
  // A Word can reach 65535, past a signed 16-bit range, so it goes with the integers, while a Byte
  // (at most 255) fits ftSmallint.
  switch (value.Type()) {
    case varSmallint:
    case varShortInt:
    case varByte: return ftSmallint;
    case varInteger:
    case varWord:
    case varLongWord: return ftInteger;
    case varInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varString: return ftString;
    case varArray: return ftBlob;
    // Null ends here too, so a parameter given Null stays untyped and a later value can still set
    // its type.
    default: return ftUnknown;
  }
}

QStringList SplitNames(const QString& names) {
  QStringList result;
  for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) result << name.trimmed();
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// TParameter

TParameter::TParameter(TParameters* collection) : collection_(collection), value_(Variant::Null()) {}

// Empty is turned into Null before it is stored. Only the first typed value sets an unknown type:
// 5 and then 'x' leaves the type ftInteger with a string as its value.
void TParameter::SetValue(const Variant& value) {
  value_ = VarIsEmpty(value) ? Variant::Null() : value;
  if (dataType_ == ftUnknown) dataType_ = TypeOfValue(value_);
}

bool TParameter::IsNull() const { return VarIsNull(value_) || VarIsEmpty(value_); }

// Takes the bytes from the current position to the end, so a stream of 10 bytes standing at 4
// yields 6. Unlike SetValue, it replaces a type already set.
void TParameter::LoadFromStream(TStream* stream, TFieldType dataType) {
  QByteArray bytes(static_cast<qsizetype>(stream->Size() - stream->Position()), Qt::Uninitialized);
  stream->ReadBuffer(bytes.data(), bytes.size());
  dataType_ = dataType;
  // Text types are decoded as UTF-8; any other type is kept as an array with one element per byte.
  value_ = dataType == ftMemo || dataType == ftString ? Variant(QString::fromUtf8(bytes)) : BytesToVariant(bytes);
}

// collection_ is left alone, because the copy still belongs to the list that holds it.
void TParameter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TParameter*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  name_ = other->name_;
  value_ = other->value_;
  dataType_ = other->dataType_;
  direction_ = other->direction_;
  size_ = other->size_;
}

// ---------------------------------------------------------------------------
// TParameters

TParameters::~TParameters() = default;

TParameter* TParameters::Items(int index) const {
  // Must come before the cast, which would turn -1 into a huge index. In an empty list the upper
  // bound is -1, so no index passes.
  CheckListIndex(index, Count() - 1);
  return items_[static_cast<std::size_t>(index)].get();
}

// Names may repeat, since adding does not check them; the first match in list order wins.
TParameter* TParameters::FindParam(const QString& name) const {
  for (const auto& item : items_)
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TParameter* TParameters::ParamByName(const QString& name) const {
  TParameter* parameter = FindParam(name);
  if (!parameter) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
  return parameter;
}

TParameter* TParameters::AddParameter() {
  // The list holds pointers, so a returned parameter keeps its address as the list grows, until it
  // is removed or the list is rebuilt without it.
  items_.push_back(std::make_unique<TParameter>(this));
  return items_.back().get();
}

TParameter* TParameters::CreateParameter(const QString& name, TFieldType dataType,
                                         TParameterDirection direction, int size, const Variant& value) {
  TParameter* parameter = AddParameter();
  parameter->SetName(name);
  parameter->SetDataType(dataType);
  parameter->SetDirection(direction);
  parameter->SetSize(size);
  // Set after the type: a known dataType stands whatever the value is, and ftUnknown is settled by
  // the value.
  parameter->SetValue(value);
  return parameter;
}

void TParameters::Clear() { items_.clear(); }

Variant TParameters::ParamValues(const QString& names) const {
  const QStringList list = SplitNames(names);
  // A single name gives the bare value, not an array of one; SetParamValues makes the same
  // distinction.
  if (list.size() == 1) return ParamByName(list[0])->Value();
  std::vector<Variant> values;
  for (const QString& name : list) values.push_back(ParamByName(name)->Value());
  return VarArrayOf(std::move(values));
}

void TParameters::SetParamValues(const QString& names, const Variant& values) {
  const QStringList list = SplitNames(names);
  if (list.size() == 1) {
    ParamByName(list[0])->SetValue(values);
    return;
  }
  // values is indexed from 0 in the order of the names. An unknown name throws here, with the
  // names before it already set.
  for (int i = 0; i < list.size(); ++i) ParamByName(list[i])->SetValue(values[i]);
}

QStringList TParameters::ParseSQL(const QString& sql, bool doCreate) {
  QStringList names;
  const std::vector<TSqlToken> tokens = TokenizeSql(sql, TSqlFlavor::Jet);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& token = tokens[i];
    if (token.IsSymbol(":")) {  // '::' is a colon, not a marker
      // Steps over the name after the double colon: '::x' arriving as ':' and ':x' adds no
      // parameter.
      if (i + 1 < tokens.size() && tokens[i + 1].kind == TSqlTokenKind::Parameter) ++i;
      continue;
    }
    if (token.kind != TSqlTokenKind::Parameter || !token.text.startsWith(u':')) continue;
    const QString name = token.text.mid(1);
    // The first spelling is kept: ':Id' followed by ':ID' gives just 'Id'.
    if (!names.contains(name, Qt::CaseInsensitive)) names << name;
  }
  if (doCreate) {
    std::vector<std::unique_ptr<TParameter>> kept;
    for (const QString& name : names) {
      auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) {
        // Entries already moved to kept are null in items_ until the swap below, hence the test of
        // p.
        return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
      });
      if (it != items_.end()) {
        // The object itself moves, so its type, direction, size and address survive along with its
        // value, and its name keeps the old spelling.
        kept.push_back(std::move(*it));
      } else {
        kept.push_back(std::make_unique<TParameter>(this));
        kept.back()->SetName(name);
      }
    }
    // Destroys the parameters the SQL no longer names; pointers to them end here.
    items_ = std::move(kept);
  }
  return names;
}

void TParameters::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TParameters*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Without this, clearing the list would also empty the source.
  if (other == this) return;
  items_.clear();
  for (const auto& item : other->items_) AddParameter()->Assign(item.get());
}

std::vector<std::pair<QString, Variant>> ParameterValues(const TParameters* parameters) {
  std::vector<std::pair<QString, Variant>> values;
  // Parameters of every direction are included, and repeated names each give a pair.
  for (int i = 0; i < parameters->Count(); ++i)
    values.emplace_back(parameters->Items(i)->Name(), parameters->Items(i)->Value());
  return values;
}
