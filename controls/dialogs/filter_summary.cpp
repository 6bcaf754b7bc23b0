// The filter dialog's summary form and the texts of its rows.
#include "controls/dialogs/filter_summary.h"

#include "controls/foundation/dialog_base.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/foundation/string_routines.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/grids/string_grid.h"

// Turns filter criteria into rows of three texts and shows such rows in a grid. FilterSummaryRows
// builds them without needing the form. The form opens with its header alone and gets its content
// when a caller passes rows to SetRows.
QList<QStringList> FilterSummaryRows(const QList<TdcFieldInfo>& criteria, const TdcFieldOperators& operators) {
  const TdcFilterDialogIntl* texts = GlobalIntl()->FilterDialog();
  QList<QStringList> rows;
  for (const TdcFieldInfo& criterion : criteria) {
    // A range puts its bounds in the value cell: 10 and 20 give ">=10, <=20", and a lone minimum
    // gives ">=10". NonMatching plays no part here.
    if (criterion.MatchType == fdMatchRange) {
      QStringList bounds;
      if (!criterion.MinValue.isEmpty()) bounds << QStringLiteral(">=") + criterion.MinValue;
      if (!criterion.MaxValue.isEmpty()) bounds << QStringLiteral("<=") + criterion.MaxValue;
      rows << QStringList{criterion.DisplayLabel, RemoveChar(texts->ByRangeLabel, u'&'), bounds.join(QStringLiteral(", "))};
      continue;
    }
    // A match type other than start or anywhere falls through to the exact label.
    const QString kind = criterion.MatchType == fdMatchStart ? texts->MatchStartLabel
                         : criterion.MatchType == fdMatchAny ? texts->MatchAnyLabel
                                                             : texts->MatchExactLabel;
    QString value = criterion.FilterValue;
    // Brackets make the negation cover a combined value as a whole; without them it would seem to
    // negate only the first piece.
    if (criterion.NonMatching)
      value = ParseFilterValue(value, operators).Operator != voSingle
                  ? texts->ViewSummaryNotText + QStringLiteral(" (") + value + u')'
                  : texts->ViewSummaryNotText + u' ' + value;
    rows << QStringList{criterion.DisplayLabel, RemoveChar(kind, u'&'), value};
  }
  return rows;
}

TdcFilterDialogView::TdcFilterDialogView(TComponent* owner) : TForm(owner) {
  const TdcFilterDialogIntl* texts = GlobalIntl()->FilterDialog();
  SetBorderStyle(bsDialog);
  SetCaption(texts->SummaryCaption.isEmpty() ? QStringLiteral("Show Search Summary") : texts->SummaryCaption);
  SetClientWidth(489);
  SetClientHeight(250);
  SetPosition(poScreenCenter);
  StringGrid1 = PlaceDialogControl<TStringGrid>(this, this, 12, 8, 464, 196);
  StringGrid1->SetColCount(3);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetDefaultRowHeight(18);
  const int widths[] = {120, 140, 197};
  for (int column = 0; column < 3; ++column) StringGrid1->SetColWidths(column, widths[column]);
  // Needs the three columns set up above, since it writes the header into each; with no rows the
  // grid keeps just that line.
  SetRows({});
  OKButton = CreateDialogButton(this, bkOK);
  // Centred in the client width: (489 - 75) / 2 = 207. The top is 9 below the grid's lower edge at
  // 204.
  OKButton->SetBounds((ClientWidth() - 75) / 2, 8 + 196 + 9, 75, 25);
  OKButton->SetTabOrder(0);
  OKButton->SetVisible(true);
}

void TdcFilterDialogView::SetRows(const QList<QStringList>& rows) {
  const TdcFilterDialogIntl* texts = GlobalIntl()->FilterDialog();
  // One more than the criteria, because row 0 holds the header and criterion 0 goes to row 1.
  StringGrid1->SetRowCount(int(rows.size()) + 1);
  const QStringList header{texts->SummaryFieldLabel, texts->SummarySearchLabel, texts->SummaryValueLabel};
  for (int column = 0; column < 3; ++column) {
    StringGrid1->SetCells(column, 0, header[column]);
    // A row with fewer than three texts yields empty strings here, so texts from an earlier call
    // do not stay in its cells.
    for (int row = 0; row < rows.size(); ++row) StringGrid1->SetCells(column, row + 1, rows[row].value(column));
  }
}
