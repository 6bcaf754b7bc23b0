// The month calendar: its value and limits, the month view's geometry and
// painting, mouse and keys, the title's month menu, year pop-up and
// "Edit Year" dialog.
#include "controls/edit/month_calendar.h"

#include "controls/edit/date_time_error.h"
#include "controls/edit/date_time_format.h"
#include "platform/ui/core/beep.h"
#include "controls/foundation/intl.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <cmath>

namespace {

// Six rows are enough for every month: FirstGridDate puts one to seven days in front of the 1st,
// and 7 + 31 = 38 days fit into the 42 cells.
constexpr int kWeeks = 6;
// The ends KeyDown uses where no limit is set. A minDate_ or maxDate_ of 0 means no limit, so 0
// must be tested for before either is compared with a date.
constexpr TDateTime kLastDay = 2958465;   // 9999-12-31
constexpr TDateTime kFirstDay = 1;         // 1899-12-31

// The initialiser runs for its side effect, the registration, while this translation unit's
// globals are set up; the bool is there to give the lambda something to initialise.
const bool month_calendar_registered = [] {
  RegisterClassInfo<TdcMonthCalendar, TWinControl>(QStringLiteral("TdcMonthCalendar"));
  return true;
}();

TDateTime WholeDays(TDateTime value) { return std::trunc(value); }

// The date of year and month with day cut to the month's length.
TDateTime CutDate(int year, int month, int day) {
  // EncodeDate gets a day that exists in the month, so a jump from the 31st to February 2024 lands
  // on the 29th. The year and month must already be in range, as they are not checked here.
  return EncodeDate(year, month, std::min(day, DaysInAMonth(year, month)));
}

// 0 Monday .. 6 Sunday.
int MondayBasedWeekDay(TDateTime date) { return (DayOfWeek(date) + 5) % 7; }

// The shortest name of a weekday: the last character of the profile's name.
QString WeekDayLetter(int mondayBased) {
  // The name table starts with Sunday while mondayBased starts with Monday: 0 reads entry 1, and
  // Sunday, 6, wraps round to entry 0.
  const QString name = FormatSettings().ShortDayNames[(mondayBased + 1) % 7];
  return name.right(1);
}

// The year as the long date format writes it ("2024年"): its year token and
// the literals that follow it.
QString YearTitle(int year) {
  QString text;
  bool afterYear = false;
  // Tokens before the year are skipped, and the first one after it that is not a literal ends the
  // title. A format that begins with the year and its literal therefore stops at the month, while
  // one that ends with the year gives the bare number.
  for (const TDateFormatToken& token : TokenizeDateFormat(FormatSettings().LongDateFormat)) {
    if (token.kind == TDateTokenKind::Year) {
      afterYear = true;
      text += QString::number(year);
    } else if (afterYear) {
      if (token.kind != TDateTokenKind::Literal) break;
      text += token.text;
    }
  }
  // A long date format without a year token leaves text empty; the plain number keeps the title's
  // year visible and clickable.
  return text.isEmpty() ? QString::number(year) : text;
}

}  // namespace

TDateTime FirstGridDate(int year, int month, TdcCalDayOfWeek firstDayOfWeek) {
  const TDateTime first = EncodeDate(year, month, 1);
  // Days from the first weekday back from the 1st; the + 7 keeps the remainder from going
  // negative. 1 May 2024 is a Wednesday (2): with weeks from Monday (0) the offset is 2 and the
  // grid starts on 29 April, with weeks from Sunday (6) it is 3 and the grid starts on 28 April.
  const int offset = (MondayBasedWeekDay(first) - ResolveFirstDayOfWeek(firstDayOfWeek) + 7) % 7;
  // A month starting on the first weekday shows the whole week before it.
  return first - (offset == 0 ? 7 : offset);
}

int WeekNumberOf(TDateTime date, TdcCalDayOfWeek firstDayOfWeek) {
  const int first = ResolveFirstDayOfWeek(firstDayOfWeek);
  const TDateTime weekStart = WholeDays(date) - (MondayBasedWeekDay(date) - first + 7) % 7;
  // The week that holds 4 January is week 1 of its year.
  const TDateTime thursdayLike = weekStart + 3;
  // The fourth day of the week decides the year, because a week holds 4 January exactly when its
  // fourth day falls on 1 to 7 January. Monday 30 December 2024 gives 2 January 2025, so that week
  // is counted in 2025 and comes out as week 1.
  const int year = YearOf(thursdayLike);
  const TDateTime jan4 = EncodeDate(year, 1, 4);
  const TDateTime firstWeekStart = jan4 - (MondayBasedWeekDay(jan4) - first + 7) % 7;
  // Both dates are starts of weeks, so their difference is a whole multiple of 7 and the division
  // leaves no fraction.
  return static_cast<int>((weekStart - firstWeekStart) / 7) + 1;
}

// --- Geometry ---

struct TdcMonthCalendar::Layout {
  // Rectangles in client coordinates. With its option off, weekNumbers has no width and today no
  // height, while their positions stay valid for the parts placed next to them.
  TRect title, prevButton, nextButton, monthText, yearText, header, days, weekNumbers, today;
  int cellWidth = 0;
  int cellHeight = 0;
};

// Works out the geometry afresh on every call from the font, the options and the month on view, so
// painting, hit testing and DayRect agree without a cache to keep up to date. It also puts the
// control's font on the canvas, which PaintMonth relies on for its text. viewMonth_ must be 1 to
// 12, as it indexes the month names.
TdcMonthCalendar::Layout TdcMonthCalendar::Measure() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  const int textHeight = canvas->TextHeight(QStringLiteral("0"));
  Layout layout;
  layout.cellWidth = std::max(canvas->TextWidth(QStringLiteral("00")), canvas->TextWidth(WeekDayLetter(0))) + 8;
  layout.cellHeight = textHeight + 3;
  const int weekColumn = options_ & mdoWeekNumbers ? layout.cellWidth : 0;
  const int left = 4 + weekColumn;
  const int titleHeight = textHeight + 10;
  layout.title = Rect(0, 0, left + 7 * layout.cellWidth + 4, titleHeight);
  layout.prevButton = Rect(2, 2, 2 + titleHeight - 4, titleHeight - 2);
  layout.nextButton = Rect(layout.title.Right - titleHeight + 2, 2, layout.title.Right - 2, titleHeight - 2);
  const QString yearText = YearTitle(viewYear_);
  const QString monthText = FormatSettings().LongMonthNames[viewMonth_ - 1];
  const int yearWidth = canvas->TextWidth(yearText);
  const int monthWidth = canvas->TextWidth(monthText);
  // Year and month are centred as one string, the year first; the month's rectangle starts where
  // the year's ends, so the two can be clicked separately.
  const int textLeft = (layout.title.Right - yearWidth - monthWidth) / 2;
  const int textTop = (titleHeight - textHeight) / 2;
  layout.yearText = Bounds(textLeft, textTop, yearWidth, textHeight);
  layout.monthText = Bounds(textLeft + yearWidth, textTop, monthWidth, textHeight);
  layout.header = Rect(left, titleHeight + 2, left + 7 * layout.cellWidth, titleHeight + 2 + layout.cellHeight);
  layout.days = Bounds(left, layout.header.Bottom + 2, 7 * layout.cellWidth, kWeeks * layout.cellHeight);
  layout.weekNumbers = Rect(4, layout.days.Top, left, layout.days.Bottom);
  const int todayHeight = options_ & mdoNoToday ? 0 : textHeight + 6;
  layout.today = Rect(left, layout.days.Bottom + 2, layout.days.Right, layout.days.Bottom + 2 + todayHeight);
  return layout;
}

TSize TdcMonthCalendar::MinimumSize() {
  const Layout layout = Measure();
  return {layout.title.Right, layout.today.Bottom + 3};
}

// Finds the part under point. The buttons and the two texts lie inside the title, so they must be
// tested before it or they would be reported as Nowhere. date stays 0 except for Day, TrailingDay
// and Today.
TCalendarHit TdcMonthCalendar::HitTest(const TPoint& point, TDateTime& date) {
  date = 0;
  const Layout layout = Measure();
  if (PtInRect(layout.prevButton, point)) return TCalendarHit::PrevButton;
  if (PtInRect(layout.nextButton, point)) return TCalendarHit::NextButton;
  if (PtInRect(layout.monthText, point)) return TCalendarHit::TitleMonth;
  if (PtInRect(layout.yearText, point)) return TCalendarHit::TitleYear;
  if (PtInRect(layout.title, point)) return TCalendarHit::Nowhere;
  if (PtInRect(layout.header, point)) return TCalendarHit::WeekDayHeader;
  if ((options_ & mdoWeekNumbers) && PtInRect(layout.weekNumbers, point)) return TCalendarHit::WeekNumber;
  if (PtInRect(layout.days, point)) {
    // The days rectangle is an exact multiple of the cell size, so the divisions stay within 7
    // columns and 6 rows. With cells of 22 by 16, a point 50 right and 20 down is column 2, row 1,
    // which is the first grid date plus 9.
    const int column = (point.X - layout.days.Left) / layout.cellWidth;
    const int row = (point.Y - layout.days.Top) / layout.cellHeight;
    date = FirstGridDate(viewYear_, viewMonth_, firstDayOfWeek_) + row * 7 + column;
    // Comparing the month alone is enough, since 42 days cannot reach the same month of another
    // year.
    return MonthOf(date) == viewMonth_ ? TCalendarHit::Day : TCalendarHit::TrailingDay;
  }
  if (!(options_ & mdoNoToday) && PtInRect(layout.today, point)) {
    date = WholeDays(::Date());
    return TCalendarHit::Today;
  }
  return PtInRect(ClientRect(), point) ? TCalendarHit::Background : TCalendarHit::Nowhere;
}

TRect TdcMonthCalendar::CellRect(const Layout& layout, int index) {
  // DayRect passes the plain distance from the first grid date, which is negative or above 41 for
  // a day not on view; such a day gets an empty rectangle.
  if (index < 0 || index >= 7 * kWeeks) return {};
  return Bounds(layout.days.Left + index % 7 * layout.cellWidth, layout.days.Top + index / 7 * layout.cellHeight,
                layout.cellWidth, layout.cellHeight);
}

TRect TdcMonthCalendar::DayRect(TDateTime date) {
  return CellRect(Measure(), static_cast<int>(WholeDays(date) - FirstGridDate(viewYear_, viewMonth_, firstDayOfWeek_)));
}

// --- Construction and value ---

TdcMonthCalendar::TdcMonthCalendar(TComponent* owner)
    : TCustomControl(owner),
      colors_(std::make_unique<TdcDateTimeColors>(this)),
      yearOptions_(std::make_unique<TdcPopupYearOptions>()),
      monthMenu_(std::make_unique<TPopupMenu>(nullptr)) {
  SetTabStop(true);
  SetColor(clWindow);
  dateTime_ = Now();
  // The view must be set before MinimumSize below, because Measure looks up the name of
  // viewMonth_, which is still 0 until now.
  ShowView(dateTime_);
  // The items are added in month order, and ShowMonthMenu depends on that when it finds a month at
  // index month - 1. Each handler captures its own month.
  for (int month = 1; month <= 12; ++month) {
    auto* item = new TMenuItem(monthMenu_.get());
    item->SetCaption(FormatSettings().LongMonthNames[month - 1]);
    item->OnClick = [this, month](TObject*) { ChooseMonth(month); };
    monthMenu_->Items()->Add(item);
  }
  const TSize size = MinimumSize();
  SetBounds(Left(), Top(), std::max(155, size.cx), size.cy);
}

// Defined here because the header just declares TPopupMenu and QWidget, and the unique_ptr members
// need the complete types to delete them.
TdcMonthCalendar::~TdcMonthCalendar() = default;

void TdcMonthCalendar::ShowView(TDateTime date) {
  int day = 0;
  DecodeDate(date, viewYear_, viewMonth_, day);
  Invalidate();
}

bool TdcMonthCalendar::OutsideLimits(TDateTime date) const {
  const TDateTime day = WholeDays(date);
  return (maxDate_ != 0 && day > WholeDays(maxDate_)) || (minDate_ != 0 && day < WholeDays(minDate_));
}

// Compares whole days, so any time on a limit's own day passes unchanged. A value beyond a limit
// becomes the limit itself, including its time of day: with a maximum of 45000, 45000.75 stays and
// 45001.25 becomes 45000. Without a minimum, kFirstDay is the floor.
TDateTime TdcMonthCalendar::Clamp(TDateTime value) const {
  if (maxDate_ != 0 && WholeDays(value) > WholeDays(maxDate_)) return maxDate_;
  if (minDate_ != 0 && WholeDays(value) < WholeDays(minDate_)) return minDate_;
  if (minDate_ == 0 && value < kFirstDay) return kFirstDay;
  return value;
}

// Changes value, selection and view together, and the setters, mouse, keys and title menus all end
// here. With mdoMultiSelect the range collapses to the new day. It does not call Change: the
// user's actions do that themselves afterwards, so setting a date from code raises no OnChange.
void TdcMonthCalendar::SetClampedDate(TDateTime value) {
  value = Clamp(value);
  if (options_ & mdoMultiSelect) selectionStart_ = selectionEnd_ = WholeDays(value);
  dateTime_ = value;
  ShowView(value);
}

// Moves to the day of value and keeps the current time. The limits are checked before a member
// changes, so an error leaves the old date in place. The day already set returns at once, without
// a limit check.
void TdcMonthCalendar::SetDate(TDateTime value) {
  if (WholeDays(value) == WholeDays(dateTime_)) return;
  const TDateTime newValue = CombineDateTime(WholeDays(value), TimeOf(dateTime_));
  // Day 0 at midnight is not accepted as a date; the old one stays and is just repainted.
  if (newValue == 0) {
    Invalidate();
    return;
  }
  if (maxDate_ != 0 && WholeDays(newValue) > WholeDays(maxDate_)) RaiseDateAboveMaximum(maxDate_);
  if (minDate_ != 0 && WholeDays(newValue) < WholeDays(minDate_)) RaiseDateBelowMinimum(minDate_);
  SetClampedDate(newValue);
}

void TdcMonthCalendar::SetTime(TDateTime value) {
  if (TimeOf(value) == TimeOf(dateTime_)) return;
  const TDateTime newValue = CombineDateTime(WholeDays(dateTime_), TimeOf(value));
  if (newValue == 0) {
    Invalidate();
    return;
  }
  // The day does not change here, so the limits cut the value quietly instead of raising an error
  // as SetDate does.
  SetClampedDate(newValue);
}

// A limit that contradicts the other one is refused before it is stored, and 0 removes the limit.
// The current date is not moved; a date below the new minimum stays until the next SetClampedDate
// cuts it.
void TdcMonthCalendar::SetMinDate(TDateTime value) {
  if (maxDate_ != 0 && value != 0 && WholeDays(value) > WholeDays(maxDate_)) RaiseDateAboveMaximum(maxDate_);
  minDate_ = value;
  Invalidate();
}

void TdcMonthCalendar::SetMaxDate(TDateTime value) {
  if (minDate_ != 0 && value != 0 && WholeDays(value) < WholeDays(minDate_)) RaiseDateBelowMinimum(minDate_);
  maxDate_ = value;
  Invalidate();
}

void TdcMonthCalendar::SetSelectionRange(TDateTime start, TDateTime end) {
  // The ends may come in either order and lose their time of day, because PaintMonth compares them
  // with whole grid dates, both ends included.
  selectionStart_ = std::min(WholeDays(start), WholeDays(end));
  selectionEnd_ = std::max(WholeDays(start), WholeDays(end));
  Invalidate();
}

void TdcMonthCalendar::ClearSelection() {
  // A start of 0 stands for no range; PaintMonth then highlights the current date even with
  // mdoMultiSelect.
  selectionStart_ = selectionEnd_ = 0;
  Invalidate();
}

void TdcMonthCalendar::SetOptions(TdcMonthOptions value) {
  options_ = value;
  const TSize size = MinimumSize();
  // The options must be stored first, since Measure reads them. The control grows to fit newly
  // shown parts but does not shrink when parts are switched off.
  SetBounds(Left(), Top(), std::max(Width(), size.cx), std::max(Height(), size.cy));
  Invalidate();
}

void TdcMonthCalendar::SetFirstDayOfWeek(TdcCalDayOfWeek value) {
  firstDayOfWeek_ = value;
  Invalidate();
}

void TdcMonthCalendar::Change() {
  if (OnChange) OnChange(this);
}

// Without mdoDayState or a handler no day is bold, and a handler has to set accept itself to make
// one so. Every paint asks for all 42 cells, so a slow handler slows the painting down.
bool TdcMonthCalendar::IsBoldDay(TDateTime date) {
  if (!(options_ & mdoDayState) || !OnCalcBoldDay) return false;
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  bool accept = false;
  OnCalcBoldDay(this, WholeDays(date), month, day, year, accept);
  return accept;
}

// --- Painting ---

// A copy shows its date as the calendar itself would; the calendar's own
// date, month on view and selection are back afterwards.
void TdcMonthCalendar::Paint() {
  if (!copyDate_ || !(ControlState() & csPaintCopy)) return PaintMonth();
  const TDateTime date = dateTime_, start = selectionStart_, end = selectionEnd_;
  const int year = viewYear_, month = viewMonth_;
  dateTime_ = *copyDate_;
  // Without a range the copied date is highlighted even with mdoMultiSelect, instead of the
  // calendar's own selection.
  selectionStart_ = selectionEnd_ = 0;
  int day = 0;
  // The view is written directly because ShowView would also invalidate the control in the middle
  // of painting.
  DecodeDate(dateTime_, viewYear_, viewMonth_, day);
  const auto restore = [&] {
    dateTime_ = date;
    selectionStart_ = start;
    selectionEnd_ = end;
    viewYear_ = year;
    viewMonth_ = month;
  };
  // Painting runs the OnCalcBoldDay handler, which may throw; the calendar's own state has to come
  // back on that path too, or it would keep showing the copied date.
  try {
    PaintMonth();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TdcMonthCalendar::PaintMonth() {
  TCanvas* canvas = Canvas();
  const Layout layout = Measure();
  TBrush* brush = canvas->Brush();
  TFont* font = canvas->Font();
  // A disabled calendar greys its texts and its title bar.
  const bool enabled = Enabled();
  const auto shown = [enabled](TColor color) { return enabled ? color : clGrayText; };
  brush->SetStyle(bsSolid);
  brush->SetColor(colors_->MonthBackColor());
  canvas->FillRect(ClientRect());

  brush->SetColor(shown(colors_->TitleBackColor()));
  canvas->FillRect(layout.title);
  // This colour is not greyed: the bar behind it turns clGrayText when the calendar is disabled,
  // and text in the same grey would disappear.
  font->SetColor(colors_->TitleTextColor());
  brush->SetStyle(bsClear);
  canvas->TextOut(layout.yearText.Left, layout.yearText.Top, YearTitle(viewYear_));
  canvas->TextOut(layout.monthText.Left, layout.monthText.Top, FormatSettings().LongMonthNames[viewMonth_ - 1]);
  // The scroll buttons: triangles pointing back and on.
  brush->SetStyle(bsSolid);
  brush->SetColor(colors_->TitleTextColor());
  canvas->Pen()->SetColor(colors_->TitleTextColor());
  for (const auto& [button, back] : {std::pair{layout.prevButton, true}, std::pair{layout.nextButton, false}}) {
    const int midY = (button.Top + button.Bottom) / 2;
    // The triangle is sized from the button's height. A 20 by 20 button starting at 2 gives half
    // 5, so the back arrow has its tip at 10 and its base at 15, about the middle of the button.
    const int half = std::max(3, button.Height() / 4);
    const int tip = back ? button.Left + button.Width() / 2 - half / 2 : button.Left + button.Width() / 2 + half / 2;
    const int base = back ? tip + half : tip - half;
    const TPoint points[] = {{tip, midY}, {base, midY - half}, {base, midY + half}};
    canvas->Polygon(points);
  }

  brush->SetStyle(bsClear);
  font->SetColor(shown(colors_->TitleBackColor()));
  const int firstWeekDay = ResolveFirstDayOfWeek(firstDayOfWeek_);
  for (int column = 0; column < 7; ++column) {
    const QString letter = WeekDayLetter((firstWeekDay + column) % 7);
    const int x = layout.header.Left + column * layout.cellWidth + (layout.cellWidth - canvas->TextWidth(letter)) / 2;
    canvas->TextOut(x, layout.header.Top + 1, letter);
  }
  canvas->Pen()->SetColor(shown(colors_->TrailingTextColor()));
  canvas->MoveTo(layout.header.Left, layout.header.Bottom);
  canvas->LineTo(layout.header.Right, layout.header.Bottom);

  const TDateTime first = FirstGridDate(viewYear_, viewMonth_, firstDayOfWeek_);
  const TDateTime today = WholeDays(::Date());
  const TDateTime selected = WholeDays(dateTime_);
  // Bold is added to this style day by day, and the style is put back after the loop so that the
  // week numbers and the today line are not bold by accident.
  const TFontStyles plain = font->Style();
  for (int index = 0; index < 7 * kWeeks; ++index) {
    const TDateTime date = first + index;
    const TRect cell = CellRect(layout, index);
    const bool inMonth = MonthOf(date) == viewMonth_;
    // With a multi-select range every day from start to end counts as selected, otherwise just the
    // day of dateTime_.
    const bool isSelected = options_ & mdoMultiSelect && selectionStart_ != 0
                                ? date >= selectionStart_ && date <= selectionEnd_
                                : date == selected;
    TColor textColor = inMonth ? colors_->TextColor() : colors_->TrailingTextColor();
    // The later choice wins: a day outside the limits loses its month colour, and a selected day
    // of the month on view replaces both. Selected days of neighbouring months get no fill.
    if (OutsideLimits(date)) textColor = clGrayText;
    if (isSelected && inMonth) {
      brush->SetStyle(bsSolid);
      brush->SetColor(shown(colors_->TitleBackColor()));
      canvas->FillRect(cell);
      textColor = colors_->TitleTextColor();
    }
    font->SetStyle(IsBoldDay(date) ? plain | fsBold : plain);
    font->SetColor(shown(textColor));
    brush->SetStyle(bsClear);
    const QString text = QString::number(DayOf(date));
    // Aligned to the cell's right edge, so that one-digit and two-digit days line up by their last
    // digit.
    canvas->TextOut(cell.Right - canvas->TextWidth(text) - 4, cell.Top + 1, text);
    if (date == today && !(options_ & mdoNoTodayCircle)) {
      brush->SetColor(clRed);
      canvas->FrameRect(cell);
    }
  }
  font->SetStyle(plain);

  font->SetColor(shown(colors_->TrailingTextColor()));
  if (options_ & mdoWeekNumbers)
    for (int row = 0; row < kWeeks; ++row) {
      const QString number = QString::number(WeekNumberOf(first + row * 7, firstDayOfWeek_));
      canvas->TextOut(layout.weekNumbers.Left + 2, layout.days.Top + row * layout.cellHeight + 1, number);
    }
  if (!(options_ & mdoNoToday)) {
    font->SetColor(shown(colors_->TextColor()));
    const int x = layout.today.Left + 4;
    if (!(options_ & mdoNoTodayCircle)) {
      brush->SetColor(clRed);
      canvas->FrameRect(Bounds(x, layout.today.Top + 2, layout.cellWidth - 4, layout.today.Height() - 4));
    }
    brush->SetStyle(bsClear);
    canvas->TextOut(x + layout.cellWidth, layout.today.Top + 3, DateToStr(today));
  }
}

// --- Mouse and keys ---

void TdcMonthCalendar::StepMonths(int months) {
  int year = 0, month = 0, day = 0;
  DecodeDate(dateTime_, year, month, day);
  // Months are counted from zero so that the year carries over: January 2024 and -1 give 24287,
  // which is year 2023 and remainder 11, December. Going back from January of year 1 gives year 0
  // and going on from December 9999 gives 10000; both are turned away before EncodeDate sees them.
  const int target = viewYear_ * 12 + viewMonth_ - 1 + months;
  const int targetYear = target / 12;
  if (targetYear > 9999 || targetYear < 1) {
    MessageBeep();
    return;
  }
  const TDateTime date = CombineDateTime(CutDate(targetYear, target % 12 + 1, day), TimeOf(dateTime_));
  // A step past the limit in its direction goes to the limit and beeps instead of being refused.
  // Change follows in either case, even when the date was already at the limit.
  if (months > 0 && maxDate_ != 0 && WholeDays(date) > WholeDays(maxDate_)) {
    SetClampedDate(maxDate_);
    MessageBeep();
  } else if (months < 0 && minDate_ != 0 && WholeDays(date) < WholeDays(minDate_)) {
    SetClampedDate(minDate_);
    MessageBeep();
  } else {
    SetClampedDate(date);
  }
  Change();
}

void TdcMonthCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (CanFocus()) SetFocus();
  TDateTime date = 0;
  const Layout layout = Measure();
  switch (HitTest({x, y}, date)) {
    case TCalendarHit::NextButton: StepMonths(1); break;
    case TCalendarHit::PrevButton: StepMonths(-1); break;
    case TCalendarHit::TitleMonth: ShowMonthMenu(layout.monthText); break;
    case TCalendarHit::TitleYear: ShowYearPopup(layout.yearText); break;
    case TCalendarHit::Day:
    case TCalendarHit::TrailingDay:
    case TCalendarHit::Today: {
      // The limit is applied before the comparison, so a click beyond it while the calendar
      // already stands on the limit counts as no change and raises no OnChange. The time of day is
      // kept.
      const TDateTime chosen = Clamp(CombineDateTime(date, TimeOf(dateTime_)));
      if (WholeDays(chosen) != WholeDays(dateTime_)) {
        SetClampedDate(chosen);
        Change();
      } else {
        // The chosen day is already current, so this just brings its month into view.
        ShowView(chosen);
      }
      break;
    }
    default: break;
  }
}

// Asks for the arrow keys, which a dialog would otherwise use to move the focus, so that they
// reach KeyDown.
void TdcMonthCalendar::WMGetDlgCode(TMessage& message) { message.Result = DLGC_WANTARROWS; }

void TdcMonthCalendar::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const TDateTime current = dateTime_;
  const TDateTime lowest = minDate_ != 0 ? WholeDays(minDate_) : kFirstDay;
  const TDateTime highest = maxDate_ != 0 ? WholeDays(maxDate_) : kLastDay;
  TDateTime target = current;
  switch (key) {
    // Page Up and Page Down stop at the limit's day with the current time. The arrow keys below
    // instead stay put when their step would cross it: with the maximum three days ahead, Down
    // does nothing while Page Down goes to the maximum.
    case VK_PRIOR: target = std::max(IncMonth(current, -1), lowest + TimeOf(current)); break;
    case VK_NEXT:
      // December 9999 has no next month.
      target = YearOf(current) * 12 + MonthOf(current) < 9999 * 12 + 12
                   ? std::min(IncMonth(current, 1), highest + TimeOf(current))
                   : current;
      break;
    case VK_LEFT: target = WholeDays(current) > lowest ? current - 1 : current; break;
    case VK_RIGHT: target = WholeDays(current) < highest ? current + 1 : current; break;
    case VK_UP: target = WholeDays(current) - 7 >= lowest ? current - 7 : current; break;
    case VK_DOWN: target = WholeDays(current) + 7 <= highest ? current + 7 : current; break;
    // Other keys leave here untouched. A handled key is set to 0 below to mark it as used, and
    // raises Change even when the date could not move.
    default: return;
  }
  SetClampedDate(target);
  Change();
  key = 0;
}

// --- Title menus ---

bool TdcMonthCalendar::YearOutsideLimits(int year) const {
  int y = 0, month = 0, day = 0;
  DecodeDate(dateTime_, y, month, day);
  // The range test comes first so that CutDate gets no year that EncodeDate cannot take. The
  // current day decides at the edges: with a maximum of 15 June 2025 and 20 June as the current
  // day, 2025 is outside.
  return year < 1 || year > 9999 || OutsideLimits(CutDate(year, month, day));
}

void TdcMonthCalendar::ShowMonthMenu(const TRect& monthRect) {
  for (int month = 1; month <= 12; ++month) {
    TMenuItem* item = monthMenu_->Items()->Items(month - 1);
    item->SetChecked(month == viewMonth_);
    // A month is judged by the current day in it, not by whether some of its days are allowed. The
    // states are set at every opening because date, view and limits may have changed since.
    item->SetEnabled(!OutsideLimits(CutDate(viewYear_, month, DayOf(dateTime_))));
  }
  const TPoint corner = ClientToScreen({monthRect.Right, monthRect.Bottom});
  monthMenu_->SetAlignment(paRight);
  monthMenu_->Popup(corner.X, corner.Y);
}

void TdcMonthCalendar::ChooseMonth(int month) {
  if (month == viewMonth_) return;
  const TDateTime date = CutDate(viewYear_, month, DayOf(dateTime_));
  SetClampedDate(CombineDateTime(date, TimeOf(dateTime_)));
  Change();
}

QWidget* TdcMonthCalendar::YearPopup() const { return yearPopup_.get(); }

void TdcMonthCalendar::ShowYearPopup(const TRect& yearRect) {
  // A second press on the year while its pop-up shows only closes it.
  if (yearPopup_ && yearPopup_->isVisible()) {
    yearPopup_->hide();
    return;
  }
  // The previous frame is destroyed here and not when a year is clicked: the click handlers just
  // hide it, since deleting it there would destroy the button whose signal is still running.
  yearPopup_ = std::make_unique<QFrame>(nullptr, Qt::Popup);
  auto* frame = static_cast<QFrame*>(yearPopup_.get());
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* grid = new QGridLayout(frame);
  grid->setSpacing(0);
  grid->setContentsMargins(2, 2, 2, 2);
  // At least 1, because the grid positions below divide by it.
  const int perColumn = std::max(1, yearOptions_->YearsPerColumn());
  const bool editItem = yearOptions_->ShowEditYear();
  // The edit item sits alone in the first column unless columns hold one year.
  const int firstYearColumn = editItem && perColumn != 1 ? 1 : 0;
  int firstYearRow = 0;
  if (editItem) {
    auto* edit = new QToolButton(frame);
    edit->setText(GlobalIntl()->MonthCalendar()->PopupYearLabel);
    edit->setAutoRaise(true);
    QObject::connect(edit, &QToolButton::clicked, frame, [this] {
      yearPopup_->hide();
      EditYear();
    });
    grid->addWidget(edit, 0, 0);
    auto* line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 1, 0);
    // With one year per column the edit item shares the first column with the first year, so the
    // years start below it and its line, in row 2.
    if (firstYearColumn == 0) firstYearRow = 2;
  }
  const int count = perColumn * std::max(1, yearOptions_->NumberColumns());
  for (int i = 0; i < count; ++i) {
    const int year = yearOptions_->StartYear() + i;
    auto* button = new QToolButton(frame);
    button->setText(QString::number(year));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(year == viewYear_);
    button->setEnabled(!YearOutsideLimits(year));
    QObject::connect(button, &QToolButton::clicked, frame, [this, year] {
      yearPopup_->hide();
      ChooseYear(year);
    });
    // Years run down a column before the next one starts: with 5 per column, the eighth year (i =
    // 7) goes to row 2 of the second year column.
    grid->addWidget(button, firstYearRow + i % perColumn, firstYearColumn + i / perColumn);
  }
  frame->adjustSize();
  int left = yearRect.Left;
  // Moves the pop-up left by the width of the edit column, so that the years rather than the edit
  // item start under the year text.
  if (editItem && perColumn != 1) left -= grid->cellRect(0, 0).width();
  const TPoint corner = ClientToScreen({left, yearRect.Bottom});
  frame->move(corner.X, corner.Y);
  frame->show();
}

void TdcMonthCalendar::ChooseYear(int year) {
  // The pop-up and the dialog have already ruled out such years; the test covers direct callers,
  // whose year is then ignored without an error.
  if (year == viewYear_ || YearOutsideLimits(year)) return;
  int y = 0, month = 0, day = 0;
  DecodeDate(dateTime_, y, month, day);
  SetClampedDate(CombineDateTime(CutDate(year, month, day), TimeOf(dateTime_)));
  Change();
}

void TdcMonthCalendar::EditYear() {
  int year = 0, month = 0, day = 0;
  DecodeDate(dateTime_, year, month, day);
  const auto monthDay = [](TDateTime date) { return MonthOf(date) * 100 + DayOf(date); };
  // The bounds are the years in which the current month and day still lie within the limits. On 3
  // March (303) a minimum of 10 May 2020 (510) makes 2021 the lowest; on 20 June (620) a maximum
  // of 10 May 2030 makes 2029 the highest. Without a limit the 0 is not used.
  const int lowest = minDate_ != 0 ? YearOf(minDate_) + (month * 100 + day < monthDay(minDate_) ? 1 : 0) : 0;
  const int highest = maxDate_ != 0 ? YearOf(maxDate_) - (month * 100 + day > monthDay(maxDate_) ? 1 : 0) : 0;
  const auto nearest = [&](int value) {
    if (minDate_ != 0 && value < lowest) return lowest;
    if (maxDate_ != 0 && value > highest) return highest;
    return value;
  };
  QString caption = GlobalIntl()->MonthCalendar()->EnterYearPrompt;
  QString prompt = QStringLiteral(" ");
  if (minDate_ != 0 && maxDate_ != 0) {
    caption += QStringLiteral(" (%1-%2)").arg(lowest).arg(highest);
    prompt.clear();
  } else if (minDate_ != 0) {
    caption += QStringLiteral(" (>=%1)").arg(lowest);
    prompt = QStringLiteral("Enter New Year:");
  } else if (maxDate_ != 0) {
    caption += QStringLiteral(" (<=%1)").arg(highest);
    prompt = QStringLiteral("Enter New Year:");
  }
  int answer = nearest(viewYear_);
  // Asks until a usable year is entered or the dialog is cancelled, which leaves the date alone. A
  // number outside the limits comes back as the nearest allowed year, so 1990 with a lowest year
  // of 2021 proposes 2021; text that is no number brings back the previous proposal.
  for (;;) {
    QString value = QString::number(answer);
    if (!InputQuery(caption, prompt, value)) return;
    bool number = false;
    const int typed = value.trimmed().toInt(&number);
    if (number && !YearOutsideLimits(typed)) {
      ChooseYear(typed);
      return;
    }
    if (number) answer = nearest(typed);
  }
}
