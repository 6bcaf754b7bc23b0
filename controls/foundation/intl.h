// The texts-and-options object of the data-aware control family: one process-
// wide instance (GlobalIntl) holds every user text of the family and its
// global options. Readers ask it at the moment they need a text, never keep
// one. A TdcIntl of a form, once Connected, copies its settings into the
// global one; that is how a program translates or reconfigures the family.
#pragma once

#include "controls/foundation/intl_texts.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class TField;
class TObject;

enum TdcCheckBoxInGridStyle { cbStyleAuto, cbStyleCheckmark, cbStyleXmark, cbStyleCheckmarkFlat };
enum TdcGridPaintStyle { gpsBitmapCanvas, gpsDynamicDeviceContext };

// Sender, field, in-out message, in-out do-default flag.
using TdcPictureValidationError =
    std::function<void(TObject* Sender, TField* Field, QString& Msg, bool& DoDefault)>;

class TdcIntl : public TComponent {
public:
  explicit TdcIntl(TComponent* owner = nullptr);
  ~TdcIntl() override;

  // --- Text groups (owned) ---
  TdcADOIntl* ADO() const;
  TdcDBNavigatorIntl* Navigator() const;
  TdcSearchDialogIntl* SearchDialog() const;
  TdcLocateDialogIntl* LocateDialog() const;
  TdcMonthCalendarIntl* MonthCalendar() const;
  TdcFilterDialogIntl* FilterDialog() const;
  TdcDBRichEditIntl* RichEdit() const;
  TdcUserMessagesIntl* UserMessages() const;

  // --- Options ---
  // Dialog buttons are bitmap buttons with glyphs.
  bool OKCancelBitmapped() const { return okCancelBitmapped_; }
  void SetOKCancelBitmapped(bool value) { okCancelBitmapped_ = value; }
  const QString& BtnOKCaption() const { return btnOKCaption_; }
  void SetBtnOKCaption(const QString& value) { btnOKCaption_ = value; }
  const QString& BtnCancelCaption() const { return btnCancelCaption_; }
  void SetBtnCancelCaption(const QString& value) { btnCancelCaption_ = value; }
  // Connected instances other than the global one pass these two on at once.
  TdcCheckBoxInGridStyle CheckBoxInGridStyle() const { return checkBoxInGridStyle_; }
  void SetCheckBoxInGridStyle(TdcCheckBoxInGridStyle value);
  TdcGridPaintStyle GridPaintStyle() const { return gridPaintStyle_; }
  void SetGridPaintStyle(TdcGridPaintStyle value);
  // Largest number of bytes of a memo read when filtering on memo text.
  int FilterMemoSize() const { return filterMemoSize_; }
  void SetFilterMemoSize(int value) { filterMemoSize_ = value; }
  // INI file of grid layouts and history lists; empty: each reader chooses.
  const QString& IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& value) { iniFileName_ = value; }
  bool UseLocateMethodForSearch() const { return useLocateMethodForSearch_; }
  void SetUseLocateMethodForSearch(bool value) { useLocateMethodForSearch_ = value; }
  TFontStyles DialogFontStyle() const { return dialogFontStyle_; }
  void SetDialogFontStyle(TFontStyles value) { dialogFontStyle_ = value; }
  // Two-digit-year pivot new date/time pickers start with.
  int DefaultEpochYear() const { return defaultEpochYear_; }
  void SetDefaultEpochYear(int value) { defaultEpochYear_ = value; }
  // Read by the table data set when it drops a key range (not published).
  bool ReopenSQLTablesOnCancelRange() const { return reopenSQLTablesOnCancelRange_; }
  void SetReopenSQLTablesOnCancelRange(bool value) { reopenSQLTablesOnCancelRange_ = value; }
  // Setting it true copies this instance into the global one at once.
  bool Connected() const { return connected_; }
  void SetConnected(bool value);

  // Copies every text and option into the global instance (nothing for the
  // global one itself). The global IniFileName gets ".ini" appended.
  void ApplyIntlToGlobal();
  // A picture-mask check failed on leaving a field: beeps and raises
  // EInvalidOperation, unless OnValidationErrorUsingMask clears DoDefault.
  virtual void DoValidationErrorUsingMask(TObject* sender, TField* field);

  void Loaded() override;

  TdcPictureValidationError OnValidationErrorUsingMask;

private:
  struct Texts;
  std::unique_ptr<Texts> texts_;
  bool okCancelBitmapped_ = true;
  QString btnOKCaption_;
  QString btnCancelCaption_;
  TdcCheckBoxInGridStyle checkBoxInGridStyle_ = cbStyleAuto;
  TdcGridPaintStyle gridPaintStyle_ = gpsDynamicDeviceContext;
  int filterMemoSize_ = 65536;
  QString iniFileName_;
  bool useLocateMethodForSearch_ = true;
  TFontStyles dialogFontStyle_;
  int defaultEpochYear_ = 1950;
  bool reopenSQLTablesOnCancelRange_ = true;
  bool connected_ = false;
};

// The one texts-and-options object; made on first use, freed at program end.
TdcIntl* GlobalIntl();
// The family's INI file when the texts object names none: the program's
// name without folder and from its first full stop, + ".ini".
QString ProgramIniFileName(const QString& programPath);
// GlobalIntl()->FilterMemoSize().
int GetFilterMemoSize();
