// Colours, year pop-up settings and the picker's calendar attributes.
#include "controls/edit/calendar_options.h"

#include "controls/edit/month_calendar.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics_objects.h"

// A fixed answer that does not consult the system, so every dcdowLocaleDefault resolves to the
// same day on each machine.
TdcCalDayOfWeek LocaleFirstDayOfWeek() { return dcdowMonday; }

// Explicit days pass through unchanged; only dcdowLocaleDefault is replaced, so the result is one
// of the seven real days.
TdcCalDayOfWeek ResolveFirstDayOfWeek(TdcCalDayOfWeek value) {
  return value == dcdowLocaleDefault ? LocaleFirstDayOfWeek() : value;
}

// Repaints even when the value is the one already held. Without an owner the colour is just
// stored.
void TdcDateTimeColors::Set(TColor& member, TColor value) {
  member = value;
  if (owner_) owner_->Invalidate();
}

void TdcDateTimeColors::Assign(TPersistent* source) {
  const auto* colors = dynamic_cast<const TdcDateTimeColors*>(source);
  if (!colors) return TPersistent::Assign(source);  // raises EConvertError
  // The members are written directly, not through the setters, so that the owner repaints once
  // rather than once per colour.
  textColor_ = colors->textColor_;
  titleBackColor_ = colors->titleBackColor_;
  titleTextColor_ = colors->titleTextColor_;
  monthBackColor_ = colors->monthBackColor_;
  trailingTextColor_ = colors->trailingTextColor_;
  if (owner_) owner_->Invalidate();
}

void TdcPopupYearOptions::Assign(TPersistent* source) {
  const auto* options = dynamic_cast<const TdcPopupYearOptions*>(source);
  if (!options) return TPersistent::Assign(source);
  yearsPerColumn_ = options->yearsPerColumn_;
  numberColumns_ = options->numberColumns_;
  startYear_ = options->startYear_;
  showEditYear_ = options->showEditYear_;
}

TdcCalendarOptions::TdcCalendarOptions()
    : colors_(std::make_unique<TdcDateTimeColors>()),
      font_(std::make_unique<TFont>()),
      popupYearOptions_(std::make_unique<TdcPopupYearOptions>()) {}

// Defined here because destroying the unique_ptr to TFont needs the complete type, which the
// header only declares.
TdcCalendarOptions::~TdcCalendarOptions() = default;

void TdcCalendarOptions::SetFont(TFont* value) { font_->Assign(value); }
