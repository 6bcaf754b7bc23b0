// Settings objects of the month calendar and of the picker's drop-down
// calendar: the colours of the calendar's areas, the year pop-up's layout,
// and the picker's CalendarAttributes that bundles them.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QFlags>
#include <functional>
#include <memory>

class TFont;
class TObject;
class TdcMonthCalendar;

// Each option is its own bit, so they combine freely: mdoDayState with mdoWeekNumbers is 0x3.
enum TdcMonthOption : unsigned {
  mdoDayState = 0x1, mdoWeekNumbers = 0x2, mdoNoToday = 0x4, mdoNoTodayCircle = 0x8, mdoMultiSelect = 0x10
};
Q_DECLARE_FLAGS(TdcMonthOptions, TdcMonthOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcMonthOptions)

enum TdcCalDayOfWeek {
  // Monday counts as 0 and Sunday as 6. dcdowLocaleDefault follows as 7 and is no day, so pass a
  // setting through ResolveFirstDayOfWeek before doing arithmetic on it.
  dcdowMonday, dcdowTuesday, dcdowWednesday, dcdowThursday, dcdowFriday, dcdowSaturday, dcdowSunday,
  dcdowLocaleDefault
};
enum TdcDTCalAlignment { dcdtaLeft, dcdtaRight, dcdtaCenter };

// Sender, the day, its month, day and year, and whether it shows in bold.
using TCalcBoldDayEvent =
    std::function<void(TObject* Sender, TDateTime ADate, int Month, int Day, int Year, bool& Accept)>;

// The first day of the week of the Chinese desktop profile: Monday.
TdcCalDayOfWeek LocaleFirstDayOfWeek();
// dcdowLocaleDefault resolved.
TdcCalDayOfWeek ResolveFirstDayOfWeek(TdcCalDayOfWeek value);

// Serves two users: given a calendar, each setter and Assign invalidate it; given none, as in
// TdcCalendarOptions, the object is a plain store and whoever shows the colours must read them
// again.
class TdcDateTimeColors : public TPersistent {
public:
  // A calendar owner repaints at each change.
  explicit TdcDateTimeColors(TdcMonthCalendar* owner = nullptr) : owner_(owner) {}

  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor value) { Set(backColor_, value); }
  TColor TextColor() const { return textColor_; }
  void SetTextColor(TColor value) { Set(textColor_, value); }
  TColor TitleBackColor() const { return titleBackColor_; }
  void SetTitleBackColor(TColor value) { Set(titleBackColor_, value); }
  TColor TitleTextColor() const { return titleTextColor_; }
  void SetTitleTextColor(TColor value) { Set(titleTextColor_, value); }
  TColor MonthBackColor() const { return monthBackColor_; }
  void SetMonthBackColor(TColor value) { Set(monthBackColor_, value); }
  TColor TrailingTextColor() const { return trailingTextColor_; }
  void SetTrailingTextColor(TColor value) { Set(trailingTextColor_, value); }

  // Copies the five published colours; EConvertError from anything else.
  void Assign(TPersistent* source) override;

private:
  // The one path for all the setters, so the repaint rule stands in a single place. A new colour
  // needs its setter to go through here and, if published, a line in Assign.
  void Set(TColor& member, TColor value);

  // Not owned and possibly null. It has to outlive the changes made here, since they call
  // Invalidate through it.
  TdcMonthCalendar* owner_;
  // Not among the colours Assign copies: the target keeps its own value.
  TColor backColor_ = clWindow;
  TColor textColor_ = clWindowText;
  TColor titleBackColor_ = clActiveCaption;
  TColor titleTextColor_ = clWhite;
  TColor monthBackColor_ = clWhite;
  TColor trailingTextColor_ = clInactiveCaptionText;
};

// Plain values without an owner: no setter notifies anyone or checks a range.
class TdcPopupYearOptions : public TPersistent {
public:
  int YearsPerColumn() const { return yearsPerColumn_; }
  void SetYearsPerColumn(int value) { yearsPerColumn_ = value; }
  int NumberColumns() const { return numberColumns_; }
  void SetNumberColumns(int value) { numberColumns_ = value; }
  int StartYear() const { return startYear_; }
  void SetStartYear(int value) { startYear_ = value; }
  bool ShowEditYear() const { return showEditYear_; }
  void SetShowEditYear(bool value) { showEditYear_ = value; }

  void Assign(TPersistent* source) override;

private:
  int yearsPerColumn_ = 10;
  int numberColumns_ = 2;
  int startYear_ = 1990;
  bool showEditYear_ = false;
};

// The picker's CalendarAttributes.
class TdcCalendarOptions : public TPersistent {
public:
  TdcCalendarOptions();
  ~TdcCalendarOptions() override;

  TdcDTCalAlignment Alignment() const { return alignment_; }
  void SetAlignment(TdcDTCalAlignment value) { alignment_ = value; }
  // The object stays owned by these options; changes made through the pointer take effect on it
  // directly.
  TdcDateTimeColors* Colors() const { return colors_.get(); }
  // Copies the values into the existing object, so the caller keeps ownership of the argument and
  // later changes to it do not carry over.
  void SetColors(TdcDateTimeColors* value) { colors_->Assign(value); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  TdcMonthOptions Options() const { return options_; }
  void SetOptions(TdcMonthOptions value) { options_ = value; }
  TdcPopupYearOptions* PopupYearOptions() const { return popupYearOptions_.get(); }
  void SetPopupYearOptions(TdcPopupYearOptions* value) { popupYearOptions_->Assign(value); }
  // Returns the setting as stored, which may be dcdowLocaleDefault; callers needing a real day
  // resolve it themselves.
  TdcCalDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
  void SetFirstDayOfWeek(TdcCalDayOfWeek value) { firstDayOfWeek_ = value; }
  // 0: the calendar's minimum size.
  int Width() const { return width_; }
  void SetWidth(int value) { width_ = value; }
  int Height() const { return height_; }
  void SetHeight(int value) { height_ = value; }

private:
  TdcDTCalAlignment alignment_ = dcdtaLeft;
  // Created in the constructor and never replaced, as are the font and the year pop-up options, so
  // pointers from the getters hold for the life of this object.
  std::unique_ptr<TdcDateTimeColors> colors_;
  std::unique_ptr<TFont> font_;
  TdcMonthOptions options_ = mdoDayState;
  std::unique_ptr<TdcPopupYearOptions> popupYearOptions_;
  TdcCalDayOfWeek firstDayOfWeek_ = dcdowLocaleDefault;
  int width_ = 0;
  int height_ = 0;
};
