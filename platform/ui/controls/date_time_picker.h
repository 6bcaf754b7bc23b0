// TDateTimePicker over a QDateTimeEdit: a date (with a drop-down calendar)
// or a time, shown in the locale profile's short or long format or in a
// Format of its own, with an optional check box, limits, and OnChange for
// the user's changes. A pasted text (Ctrl+V, Shift+Insert, the menu's 粘贴,
// the X selection by a middle click) is read in the locale's form or, for a
// date, in the other forms people write one; a text that is none is refused
// naming it (platform/rtl/pasted_date.h). A click in the text selects the
// part under it, so that typed digits go there.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QPointer>
#include <memory>

class QCheckBox;
class QObject;

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };
enum TDTDateMode { dmComboBox, dmUpDown };

class TDateTimePicker : public TWinControl {
public:
  explicit TDateTimePicker(TComponent* owner);
  ~TDateTimePicker() override;

  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind value);
  // The whole value: day and time of day. A new picker holds Now.
  TDateTime DateTime() const { return dateTime_; }
  void SetDateTime(TDateTime value);
  // The day alone (no time fraction); setting it keeps the time of day.
  TDateTime Date() const;
  void SetDate(TDateTime value);
  // The time of day alone; setting it keeps the day.
  TDateTime Time() const;
  void SetTime(TDateTime value);
  TDTDateFormat DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat value);
  // A picker format ("yyyy'年'M'月'd'日'", "HH:mm"); empty uses
  // DateFormat (dates) or the long time format (times).
  const QString& Format() const { return format_; }
  void SetFormat(const QString& value);
  // dmComboBox drops a calendar down; dmUpDown steps the fields.
  TDTDateMode DateMode() const { return dateMode_; }
  void SetDateMode(TDTDateMode value);
  // 0: no limit.
  TDateTime MinDate() const { return minDate_; }
  void SetMinDate(TDateTime value);
  TDateTime MaxDate() const { return maxDate_; }
  void SetMaxDate(TDateTime value);
  bool ShowCheckbox() const { return showCheckbox_; }
  void SetShowCheckbox(bool value);
  // Whether the check box is ticked (true without one).
  bool Checked() const { return checked_; }
  void SetChecked(bool value);

  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;
  // The edit's own context menu, its 粘贴 pasting as Ctrl+V does.
  void DefaultHandler(TMessage& message) override;

protected:
  virtual void Change();  // fires OnChange
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  void WMGetDlgCode(TMessage& message) override;

private:
  // A pasted date replaces the day and a pasted time the time of day, as a
  // pick does; the other half stays.
  void PasteValue(const QString& text);
  void ApplyFormat();
  void ShowValue();
  void ApplyLimits();
  void LayoutCheckbox();

  TDateTime dateTime_;
  TDateTime minDate_ = 0;
  TDateTime maxDate_ = 0;
  TDateTimeKind kind_ = dtkDate;
  TDTDateFormat dateFormat_ = dfShort;
  TDTDateMode dateMode_ = dmComboBox;
  QString format_;
  bool showCheckbox_ = false;
  bool checked_ = true;
  bool syncing_ = false;
  QPointer<QCheckBox> checkBox_;
  std::unique_ptr<QObject> signals_;
};

// A date or time format of the runtime ("yyyy-mm-dd", "h:mm:ss",
// "yyyy年m月d日") in Qt's letters.
QString DateTimeFormatToQt(const QString& format, bool time);
