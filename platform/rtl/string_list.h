// String lists: TStrings, the contract every list of lines offers (names and
// values, delimited text, text, files), and TStringList, the in-memory list
// with sorting, duplicates control and change notification.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

class TStream;

// How 8-bit text files are read and written. A UTF-8 file starts with a byte
// order mark; loading honours one whatever encoding is asked for.
enum class TTextEncoding { Gbk, Utf8 };

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
  TStrings() = default;
  ~TStrings() override;

  // --- What a descendant provides ---
  virtual int Count() const = 0;
  virtual QString Get(int index) const = 0;
  // Default: replaces the string by Delete and InsertObject, keeping the object.
  virtual void Put(int index, const QString& s);
  // Objects are referenced, never owned. Defaults: none stored.
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const QString& s) = 0;
  virtual void InsertObject(int index, const QString& s, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  QString operator[](int index) const { return Get(index); }

  // --- Names and values: lines of the form name=value ---
  QChar NameValueSeparator() const { return nameValueSeparator_; }
  void SetNameValueSeparator(QChar separator) { nameValueSeparator_ = separator; }
  // The part before the separator; "" when the line has none.
  QString Names(int index) const;
  // The part after the separator; "" when the line has none.
  QString ValueFromIndex(int index) const;
  // An empty value deletes the line; index -1 adds one.
  void SetValueFromIndex(int index, const QString& value);
  QString Values(const QString& name) const;
  // An empty value deletes the line.
  void SetValue(const QString& name, const QString& value);

  // --- Delimited text ---
  // Items holding blanks, control characters, the quote or the delimiter are
  // quoted with the quote doubled inside. On reading, unquoted blanks also
  // separate items.
  QChar Delimiter() const { return delimiter_; }
  void SetDelimiter(QChar delimiter) { delimiter_ = delimiter; }
  QChar QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(QChar quote) { quoteChar_ = quote; }
  QString DelimitedText() const;
  void SetDelimitedText(const QString& text);
  // Delimited text with ',' and '"' whatever Delimiter and QuoteChar say.
  QString CommaText() const;
  void SetCommaText(const QString& text);

  // Every line followed by CR LF; reading splits at CR LF, LF or CR.
  virtual QString Text() const;
  virtual void SetText(const QString& text);

  // --- Operations ---
  virtual int Add(const QString& s);
  virtual int AddObject(const QString& s, TObject* object);
  void Append(const QString& s);
  void AddStrings(const TStrings& strings);
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);
  virtual int IndexOf(const QString& s) const;
  int IndexOfName(const QString& name) const;
  int IndexOfObject(const TObject* object) const;
  // Same strings in the same order, compared exactly.
  bool Equals(const TStrings& strings) const;
  // Copies strings, objects and separators from another TStrings.
  void Assign(TPersistent* source) override;

  // Nested; the list tells its observers once when the outermost update ends.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Loading reads from the stream's position to its end.
  void LoadFromStream(TStream& stream, TTextEncoding encoding = TTextEncoding::Gbk);
  void SaveToStream(TStream& stream, TTextEncoding encoding = TTextEncoding::Gbk) const;
  void LoadFromFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Gbk);
  void SaveToFile(const QString& fileName, TTextEncoding encoding = TTextEncoding::Gbk) const;

protected:
  // Called when UpdateCount leaves or reaches zero.
  virtual void SetUpdateState(bool updating);
  // How IndexOf, IndexOfName and sorting compare; without case by default.
  virtual int CompareStrings(const QString& s1, const QString& s2) const;
  // Raises EStringListError "List index out of bounds (<index>)".
  [[noreturn]] static void IndexError(int index);

private:
  QChar delimiter_ = u',';
  QChar quoteChar_ = u'"';
  QChar nameValueSeparator_ = u'=';
  int updateCount_ = 0;
};

class TStringList;

// Returns < 0, 0 or > 0 as the item at index1 sorts before, with or after the
// one at index2.
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

class TStringList : public TStrings {
public:
  TStringList();
  ~TStringList() override;

  // Adding to a sorted list keeps it sorted; Insert, Put, Exchange and Move
  // on a sorted list raise EStringListError.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // Applies to Add on a sorted list only.
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  // Without case by default; changing it re-sorts a sorted list.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);

  int Count() const override { return static_cast<int>(items_.size()); }
  QString Get(int index) const override;
  void Put(int index, const QString& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const QString& s) override;
  int AddObject(const QString& s, TObject* object) override;
  void Insert(int index, const QString& s) override;
  void InsertObject(int index, const QString& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  int IndexOf(const QString& s) const override;

  // Binary search, meaningful on a sorted list only. index receives the
  // position of the first match or where s would be inserted.
  bool Find(const QString& s, int& index) const;
  // Both do nothing on a list that is already Sorted; equal items keep their order.
  void Sort();
  void CustomSort(const TStringListSortCompare& compare);

  // Sender is the list. Neither fires while an update is in progress.
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
  const TNotifyEvent& OnChanging() const { return onChanging_; }
  void SetOnChanging(TNotifyEvent handler) { onChanging_ = std::move(handler); }

protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool updating) override;
  int CompareStrings(const QString& s1, const QString& s2) const override;

private:
  struct Item {
    QString string;
    TObject* object = nullptr;
  };

  void CheckIndex(int index) const;
  void CheckUnsorted() const;
  void InsertItem(int index, const QString& s, TObject* object);

  std::vector<Item> items_;
  bool sorted_ = false;
  TDuplicates duplicates_ = dupIgnore;
  bool caseSensitive_ = false;
  TNotifyEvent onChange_;
  TNotifyEvent onChanging_;
};
