// TdcMonthCalendar: a month view drawn by the control itself (title with the
// month and the year and the two scroll buttons, weekday header, six weeks
// of days with those of the neighbouring months, optional week numbers, the
// today line). It keeps its date, selection range and limits, refuses dates
// outside MinDate and MaxDate for clicks, keys and the title buttons, asks
// OnCalcBoldDay which days to show in bold, and offers a month menu, a year
// pop-up in columns and an "Edit Year" dialog from its title.
#pragma once

#include "controls/edit/calendar_options.h"
#include "platform/ui/core/custom_control.h"

#include <memory>
#include <optional>

class TPopupMenu;
class QWidget;

// What lies under a point of the calendar (the title outside its texts and
// buttons is Nowhere).
enum class TCalendarHit {
  Nowhere, TitleMonth, TitleYear, NextButton, PrevButton, Day, TrailingDay, WeekDayHeader, WeekNumber,
  Today, Background
};

// The first day shown in the six-week grid of a month.
TDateTime FirstGridDate(int year, int month, TdcCalDayOfWeek firstDayOfWeek);
// The week number of the year (weeks start on firstDayOfWeek; week 1 holds
// 4 January).
int WeekNumberOf(TDateTime date, TdcCalDayOfWeek firstDayOfWeek);

class TdcMonthCalendar : public TCustomControl {
public:
  explicit TdcMonthCalendar(TComponent* owner);
  ~TdcMonthCalendar() override;

  // --- Value and limits ---
  TDateTime Date() const { return dateTime_; }
  // Limit errors (EDateTimeError) put the old value back.
  void SetDate(TDateTime value);
  TDateTime Time() const { return dateTime_; }
  void SetTime(TDateTime value);
  // Sets value cut into the limits (the drop-down hands the picker's value
  // through here).
  void SetClampedDate(TDateTime value);
  TDateTime MinDate() const { return minDate_; }
  void SetMinDate(TDateTime value);
  TDateTime MaxDate() const { return maxDate_; }
  void SetMaxDate(TDateTime value);
  TDateTime SelectionStart() const { return selectionStart_; }
  TDateTime SelectionEnd() const { return selectionEnd_; }
  void SetSelectionRange(TDateTime start, TDateTime end);
  void ClearSelection();
  int MaxSelectCount() const { return maxSelectCount_; }
  void SetMaxSelectCount(int value) { maxSelectCount_ = value; }

  // --- Look ---
  TdcMonthOptions Options() const { return options_; }
  virtual void SetOptions(TdcMonthOptions value);
  TdcCalDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
  void SetFirstDayOfWeek(TdcCalDayOfWeek value);
  TdcDateTimeColors* CalColors() const { return colors_.get(); }
  void SetCalColors(TdcDateTimeColors* value) { colors_->Assign(value); }
  TdcPopupYearOptions* PopupYearOptions() const { return yearOptions_.get(); }
  void SetPopupYearOptions(TdcPopupYearOptions* value) { yearOptions_->Assign(value); }

  // --- The month view ---
  int DisplayedYear() const { return viewYear_; }
  int DisplayedMonth() const { return viewMonth_; }
  // Smallest size that shows one month with the current font.
  TSize MinimumSize();
  TCalendarHit HitTest(const TPoint& point, TDateTime& date);
  // The day shows in bold (OnCalcBoldDay, with mdoDayState).
  bool IsBoldDay(TDateTime date);
  TRect DayRect(TDateTime date);
  // The menus of the title.
  TPopupMenu* MonthMenu() const { return monthMenu_.get(); }
  QWidget* YearPopup() const;
  // The date a copy painted for a grid row shows in place of the calendar's
  // own (the row's value: the calendar has no field); none after the copy.
  void SetCopyDate(std::optional<TDateTime> date) { copyDate_ = date; }
  // Chooses a year as the year pop-up or the "Edit Year" dialog does.
  void ChooseYear(int year);
  // Asks for a year in the "Edit Year" dialog and moves there.
  void EditYear();

  TCalcBoldDayEvent OnCalcBoldDay;
  TNotifyEvent OnChange;

protected:
  virtual void Change();
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void WMGetDlgCode(TMessage& message) override;

private:
  struct Layout;
  void PaintMonth();
  Layout Measure();
  static TRect CellRect(const Layout& layout, int index);
  void ShowView(TDateTime date);
  TDateTime Clamp(TDateTime value) const;
  bool OutsideLimits(TDateTime date) const;
  void StepMonths(int months);
  void ShowMonthMenu(const TRect& monthRect);
  void ShowYearPopup(const TRect& yearRect);
  void ChooseMonth(int month);
  // The year with the current month and day (cut) lies outside the limits.
  bool YearOutsideLimits(int year) const;

  std::unique_ptr<TdcDateTimeColors> colors_;
  std::unique_ptr<TdcPopupYearOptions> yearOptions_;
  std::unique_ptr<TPopupMenu> monthMenu_;
  std::unique_ptr<QWidget> yearPopup_;
  TDateTime dateTime_ = 0;
  TDateTime minDate_ = 0;
  TDateTime maxDate_ = 0;
  TDateTime selectionStart_ = 0;
  TDateTime selectionEnd_ = 0;
  int maxSelectCount_ = 31;
  TdcMonthOptions options_ = mdoDayState;
  TdcCalDayOfWeek firstDayOfWeek_ = dcdowLocaleDefault;
  int viewYear_ = 0;
  int viewMonth_ = 0;
  std::optional<TDateTime> copyDate_;
};
