// A number typed into a grid cell, read before its field takes it, so that a
// refusal names the text as typed: the field knows only the number, which
// for more digits than a value holds is another one ("1.23456789012346E16"
// for 12345678901234567 typed).
#pragma once

#include <QtCore/QString>
#include <functional>
#include <optional>

class TField;

// Why a number read from a typed text is refused, the text named as given
// (named: the typed text as echoed_value.h shortens it); none to take it.
// fraction: the text names a fraction, though the number may have dropped it
// (more digits than a value holds), so that a count is judged as typed.
using TTypedNumberRefusal =
    std::function<std::optional<QString>(double number, bool fraction, const QString& named)>;

// field's OnSetText: the text trimmed, an empty one clears the field. A
// text that is no number raises EConvertError (a data grid names it as
// such); a number refused raises ERecordRefused with refusal's text, and the
// field keeps its value.
void SetCheckedNumberText(TField* field, const QString& text, const TTypedNumberRefusal& refusal);
