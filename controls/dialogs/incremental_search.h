// TdcIncrementalSearch: an edit that moves its data set to the first record
// whose search field begins with the typed text, shortly after each key
// (a timer, so that fast typing searches once), optionally completing the text
// with the value found. The lookup and search dialogs hold one above their grid.
//
// Rules the edit keeps:
// 1. Only keys that edit the text start the timer; the search runs when the
//    text differs from the text searched last.
// 2. With ShowMatchText the completed text is the typed prefix followed by
//    the rest of the found value, selected, so that the next key replaces it;
//    Backspace and Delete therefore never search again.
// 3. An empty text moves to the first record and reports nothing.
#pragma once

#include "controls/lookup/lookup_combo.h"
#include "platform/ui/controls/edit.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class TDataLink;
class TDataSet;
class TDataSource;
class TField;
class TTable;
class TTimer;
class TdcIncrementalSearch;

enum TdcSearchCaseSensitivity { dccsAutoDetect, dccsCaseSensitive, dccsCaseInsensitive };

using TdcAfterSearchEvent = std::function<void(TdcIncrementalSearch* Sender, bool MatchFound)>;

class TdcIncrementalSearch : public TCustomEdit {
public:
  explicit TdcIncrementalSearch(TComponent* owner);
  ~TdcIncrementalSearch() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  // The field searched; empty: the data set's order decides, else its first field.
  QString SearchField() const { return searchField_; }
  void SetSearchField(const QString& value) { searchField_ = value; }
  // Milliseconds from the last key to the search; 0: automatic (200).
  int SearchDelay() const { return searchDelay_; }
  void SetSearchDelay(int value) { searchDelay_ = value; }
  TdcSearchCaseSensitivity CaseSensitivity() const { return caseSensitivity_; }
  void SetCaseSensitivity(TdcSearchCaseSensitivity value) { caseSensitivity_ = value; }
  bool ShowMatchText() const { return showMatchText_; }
  void SetShowMatchText(bool value) { showMatchText_ = value; }
  QString PictureMask() const { return pictureMask_; }
  void SetPictureMask(const QString& value) { pictureMask_ = value; }
  bool PictureMaskAutoFill() const { return pictureMaskAutoFill_; }
  void SetPictureMaskAutoFill(bool value) { pictureMaskAutoFill_ = value; }
  // The data set's PictureMasks entry of the search field applies per key.
  bool PictureMaskFromField() const { return pictureMaskFromField_; }
  void SetPictureMaskFromField(bool value) { pictureMaskFromField_ = value; }

  // Empties the text and forgets the text searched last.
  void Clear();
  // One search for the current text.
  void DoSearch();
  // Runs a pending search at once.
  void SearchTimer();
  // True while a search waits for the timer; its interval in ms.
  bool SearchPending() const;
  int SearchInterval() const;

  TdcAfterSearchEvent OnAfterSearch;
  TdcPerformSearchEvent OnPerformCustomSearch;

protected:
  void KeyPress(QChar& key) override;
  void KeyUp(Word& key, TShiftState shift) override;
  // Text committed by an input method (a Chinese phrase) comes without the
  // release of an edit key, so the commit itself starts the timer.
  void ImeCommit(const QString& text) override;
  void Notification(TComponent* component, TOperation operation) override;
  // Fires OnPerformCustomSearch with the data set when the data source has one.
  virtual void DoPerformCustomSearch(const QString& fieldName, const QString& value, bool& found,
                                     bool performLookup);
  // The field whose picture mask applies to typed keys.
  QString GetSearchFieldName() const;

private:
  TDataSet* SearchedDataSet() const;
  // The field searched for the current order: SearchField, else the first
  // field of a table's current index or the first IndexFieldNames piece,
  // else the first field.
  TField* FieldToSearch() const;
  bool CaseSensitiveSearch() const;
  bool SearchRecords(TField* field);
  // A table searches its current index, within the current record's
  // earlier key values when SearchField is a later key field.
  bool SearchTable(TTable* table, TField* field);
  void ClearNarrowSearch();
  void ShowFoundValue(const TField* field);
  void StartTimer();

  std::unique_ptr<TDataLink> dataLink_;
  TTimer* timer_ = nullptr;  // owned as a child component
  QString lastSearched_;
  QString searchField_;
  QString pictureMask_;
  int searchDelay_ = 0;
  TdcSearchCaseSensitivity caseSensitivity_ = dccsAutoDetect;
  bool showMatchText_ = false;
  bool pictureMaskAutoFill_ = true;
  bool pictureMaskFromField_ = false;
};
