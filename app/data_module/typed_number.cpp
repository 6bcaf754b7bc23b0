/*
 * Turns text typed into a grid into a field value, with the caller's rule judging the number
 * before the field is touched.
 */
#include "app/data_module/typed_number.h"

#include "app/data_module/failure_report.h"
#include "extcontrols/number_text.h"
#include "platform/data/field.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"

void SetCheckedNumberText(TField* field, const QString& text, const TTypedNumberRefusal& refusal) {
  const QString typed = Trim(text);
  // Blank text leaves here, so it is neither parsed nor put to refusal.
  if (typed.isEmpty()) return field->Clear();
  const double number = StrToFloat(typed);
  if (const std::optional<QString> refused = refusal(number, NamesFraction(typed), EchoedValue(typed)))
    throw ERecordRefused(*refused);
  field->SetAsFloat(number);
}
