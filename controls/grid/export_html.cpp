// The HTML writer of the grid export: a table with a caption row, title
// rows (group headers over their columns), an optional footer and one row
// per record in the grid's fonts and colours, optionally with form controls
// for check boxes, radio groups and combo boxes. Texts from the data are
// escaped, so that a "<" or "&" in a value shows as written.
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/radio_group.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/export_run.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_paint_options.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <cmath>

namespace {

// Screen density used by HtmlRow to turn the total column width into twips, at 1440 to the inch:
// 480 pixels / 96 * 1440 = 7200. Being a double, it keeps that division from being cut to whole
// inches.
constexpr double kPixelsPerInch = 96;

// Covers the double quote as well as the angle brackets and the ampersand, so the result fits both
// element text and a double-quoted attribute. Apply it exactly once and before any tags are added:
// a second pass would escape the ampersands of the first.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Gives the bare attribute with no space on either side; callers add the separators.
// ColorToHtmlHex supplies only the digits, the number sign comes from the pattern.
QString Style(const TFont* font) {
  return QStringLiteral("STYLE=\"font-family: %1;font-size: %2 pt;color:#%3;\"")
      .arg(font->Name())
      .arg(font->Size())
      .arg(ColorToHtmlHex(font->Color()));
}

QString Tags(QString text, const TFont* font) {
  const TFontStyles style = font->Style();
  if (style & fsItalic) text = QStringLiteral("<I>") + text + QStringLiteral("</I>");
  if (style & fsBold) text = QStringLiteral("<B>") + text + QStringLiteral("</B>");
  if (style & fsUnderline) text = QStringLiteral("<U>") + text + QStringLiteral("</U>");
  if (style & fsStrikeOut) text = QStringLiteral("<STRIKE>") + text + QStringLiteral("</STRIKE>");
  return text;
}

QString Align(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return QStringLiteral("right");
    case taCenter: return QStringLiteral("center");
    default: return QStringLiteral("left");
  }
}

// The value is unquoted, so whatever a caller appends must begin with a space or the closing
// bracket of the tag.
QString BgColor(TColor color) { return QStringLiteral("BGCOLOR=#") + ColorToHtmlHex(color); }
// Escaping comes before the breaks are put in; the other way round the BR tags would show as text.
QString HtmlTitle(const TdcExportRun& run, int col) {
  return TitleWithBreaks(Escaped(run.Column(col)->GetDisplayLabel()), QStringLiteral("<BR>"));
}

// Title rows: row 0 holds ungrouped titles (over both rows) and group
// cells; row 1, written only when a group cell was, the grouped titles.
QString TitleRow(TdcExportRun& run, int row, bool& hasGroupRow) {
  const TdcDBGrid& grid = run.grid;
  QString html = QStringLiteral("<TR ") + Style(grid.TitleFont()) + QStringLiteral(" ALIGN=") +
                 Align(grid.TitleAlignment()) + QStringLiteral(">") + kExportLineEnd;
  // Written in row 0 only, because its RowSpan of 2 already fills the place in row 1.
  if (row == 0 && run.Has(esoShowRecordNo))
    html += QStringLiteral("<TD ALIGN=\"CENTER\" ") + Style(grid.TitleFont()) +
            QStringLiteral(" SCOPE=\"col\" bgcolor=#") + ColorToHtmlHex(grid.TitleColor()) +
            QStringLiteral(" RowSpan=\"2\">") + Tags(QStringLiteral("#"), grid.TitleFont()) + QStringLiteral("</TD>") +
            kExportLineEnd;
  for (int col = 0; col < run.ColumnCount(); ++col) {
    // Columns left out of the export get no cell here, in Footer or in HtmlRow; all three must
    // skip alike or cells would slide under the wrong titles.
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    TFont font;
    TBrush brush;
    TAlignment alignment = taLeftJustify;
    run.TitleAttributes(col, &font, alignment, &brush);
    // The TR already carries the title font, so a cell names its own only when it looks different.
    // The leading space belongs to the string, as it directly follows the tag name.
    const QString extra = SameFontLook(&font, grid.TitleFont()) ? QString() : QStringLiteral(" ") + Style(&font);
    const QString colour = ColorToHtmlHex(brush.Color());
    const QString group = run.Column(col)->GetGroupName();
    if (row == 0 && !group.isEmpty()) {
      int first = 0, last = 0;
      run.GroupSpan(col, first, last);
      // The span counts exported columns, not grid columns: a group over four columns with one
      // left out gets a ColSpan of 3, matching the three cells that row 1 writes below it.
      const int span = run.ExportedBetween(first, last);
      html += QStringLiteral("<TD") + extra + QStringLiteral(" SCOPE=\"col\" bgcolor=#") + colour +
              QStringLiteral(" ALIGN=CENTER ColSpan=\"%1\">").arg(span) + Tags(Escaped(group), &font) +
              QStringLiteral("</TD>") + kExportLineEnd;
      // Tells HtmlHeader that a second title row is needed. It is only ever set here, so the
      // caller has to start it at false.
      hasGroupRow = true;
      // The group cell stands for the whole span, so the loop resumes after its last column. If
      // the group's first column is not exported, the cell is written at the first one that is.
      col = last;
    } else if (row == 0) {
      html += QStringLiteral("<TD") + extra + QStringLiteral(" ALIGN=\"") + Align(alignment) +
              QStringLiteral("\" SCOPE=\"col\" bgcolor=#") + colour + QStringLiteral(" RowSpan=\"2\">") +
              Tags(HtmlTitle(run, col), &font) + QStringLiteral("</TD>") + kExportLineEnd;
    } else if (!group.isEmpty()) {
      html += QStringLiteral("<TD") + extra + QStringLiteral(" ALIGN=\"") + Align(alignment) +
              QStringLiteral("\" SCOPE=\"col\" bgcolor=#") + colour + QStringLiteral(" >") +
              Tags(HtmlTitle(run, col), &font) + QStringLiteral("</TD>") + kExportLineEnd;
    }
  }
  return html + QStringLiteral("</TR>") + kExportLineEnd;
}

QString Footer(TdcExportRun& run) {
  const TdcDBGrid& grid = run.grid;
  // A column without a footer value still takes a cell, as does the record number column, so that
  // later values stay under their own titles.
  const QString empty = QStringLiteral("<TD>&nbsp;</TD>") + kExportLineEnd;
  QString html = QStringLiteral("<TFOOT ") + Style(grid.TitleFont()) + QStringLiteral(" ") +
                 BgColor(grid.FooterColor()) + QStringLiteral(">") + kExportLineEnd;
  if (run.Has(esoShowRecordNo)) html += empty;
  for (int col = 0; col < run.ColumnCount(); ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    const QString text = run.Column(col)->FooterValue();
    // A column may have no field; its footer is then aligned left.
    const TField* field = run.Field(col);
    html += text.isEmpty() ? empty
                           : QStringLiteral("<TD ALIGN=") + Align(field ? field->Alignment() : taLeftJustify) +
                                 QStringLiteral(" ") + Style(grid.Font()) + QStringLiteral(" ") +
                                 BgColor(grid.FooterCellColor()) + QStringLiteral(">") + Escaped(text) +
                                 QStringLiteral("</TD>") + kExportLineEnd;
  }
  return html + QStringLiteral("</TFOOT>") + kExportLineEnd;
}

// The mere presence of the checked attribute ticks the box, so the other form has to leave it out
// altogether.
QString CheckInput(bool checked) {
  return checked ? QStringLiteral("<input align=\"middle\" type=\"checkbox\" checked >")
                 : QStringLiteral("<INPUT ALIGN=\"middle\" TYPE=\"checkbox\" >");
}

// The form control a CustomEdit cell shows; empty when its control has none.
QString ControlInput(const TdcExportRun& run, TWinControl* control, const QString& text) {
  // The record number goes into the control names. Radio buttons of one name exclude each other,
  // so without it a choice in one row would clear the choice in another.
  const int n = run.recordNo;
  if (auto* radio = dynamic_cast<TdcRadioGroup*>(control)) {
    QString html;
    for (int i = 0; i < radio->Items()->Count(); ++i) {
      const QString value = radio->GetItemValue(i);
      // The cell text is what the user sees, so it is compared with the caption belonging to the
      // value, not with the value itself, and without regard to case.
      const bool checked = AnsiSameText(text, radio->GetCaptionForValue(value));
      html += QStringLiteral("<input align=\"middle\" type=\"radio\" value=\"%1\" name=\"radio%2\"%3>")
                  .arg(Escaped(value))
                  .arg(n)
                  .arg(checked ? QStringLiteral(" checked") : QString()) +
              Escaped(radio->Items()->Get(i)) + QStringLiteral("<BR>") + kExportLineEnd;
    }
    return html;
  }
  if (auto* box = dynamic_cast<TdcCheckBox*>(control))
    return CheckInput(AnsiSameText(text, box->ValueChecked()));
  if (auto* combo = dynamic_cast<TdcDBComboBox*>(control)) {
    QString html = QStringLiteral("<Select Name=\"dcCombo%1\">").arg(n) + kExportLineEnd;
    for (int i = 0; i < combo->Items()->Count(); ++i) {
      const QString item = combo->Items()->Get(i);
      // A mapped item holds display text and stored value separated by a tab: "Red", tab, "1"
      // shows Red and submits 1. Everything after the first tab is the value, and an item without
      // a tab gets an empty one. Unmapped items serve as both.
      const QString display = combo->MapList() ? item.section(u'\t', 0, 0) : item;
      const QString value = combo->MapList() ? item.section(u'\t', 1) : item;
      html += QStringLiteral("<Option Value=\"%1\"%2>")
                  .arg(Escaped(value), AnsiSameText(text, display) ? QStringLiteral(" selected")
                                                                                       : QString()) +
              Escaped(display) + kExportLineEnd;
    }
    return html + QStringLiteral("</Select>") + kExportLineEnd;
  }
  // Also reached for a null control, since each cast then yields null. The empty result makes
  // CellContent fall back to plain text.
  return {};
}

// Expects a non-null field and text that is already escaped; only the address is escaped here,
// after MailToAddress has had its turn. That call is made only when the link's caption and address
// are the same.
QString UrlAnchor(const TField* field, const QString& text) {
  QString caption, address;
  TdcCustomDBGrid::SplitURLLink(field->AsString(), caption, address);
  if (AnsiSameText(caption, address)) address = TdcCustomDBGrid::MailToAddress(address);
  return QStringLiteral("<A href=\"") + Escaped(address) + QStringLiteral("\">") + text + QStringLiteral("</A>");
}

// The cell's content: a form control, an anchor or the escaped text.
QString CellContent(const TdcExportRun& run, int col, const QString& type, const QString& parameters) {
  const TField* field = run.Field(col);
  // The loop below drops trailing blanks and control characters, so a value of spaces alone counts
  // as empty and padding does not spoil the comparisons with check box and list values.
  QString text = run.CellText(col);
  while (!text.isEmpty() && text.back() <= QChar(u' ')) text.chop(1);
  QString content;
  // The first part of the parameters is the checked value: with "Y;N" the text "Y" ticks the box
  // and anything else leaves it clear. Case matters here, unlike in ControlInput.
  if (run.Has(esoAddControls) && AnsiSameText(type, QStringLiteral("CheckBox")))
    content = CheckInput(text == parameters.section(u';', 0, 0));
  else if (run.Has(esoAddControls) && AnsiSameText(type, QStringLiteral("CustomEdit")))
    content = ControlInput(run, run.CustomControl(parameters), text);
  // Reached when controls are not exported, the column has another type, or its control has no
  // form counterpart. The text is escaped before UrlAnchor wraps it, so the anchor's own tags
  // survive.
  if (content.isEmpty()) {
    content = text.isEmpty() ? QStringLiteral("&nbsp;") : Escaped(text);
    if (field && run.Has(esoEmbedURL) && AnsiSameText(type, QStringLiteral("URL-Link")))
      content = UrlAnchor(field, content);
  }
  // Has to follow the escaping, which would otherwise turn the BR tags into visible text.
  return content.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
}

}  // namespace

// Leaves BODY, TABLE and TBODY open: the output of HtmlRow or HtmlNoRecordsRow goes next, and
// HtmlTrailer closes all three. The charset named here obliges whoever encodes the string to use
// UTF-8.
QString HtmlHeader(TdcExportRun& run) {
  const TdcDBGrid& grid = run.grid;
  QString html = QStringLiteral("<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=UTF-8\">\r\n<TITLE>") +
                 Escaped(run.options.EffectiveFileName()) + QStringLiteral("</TITLE>") + kExportLineEnd +
                 QStringLiteral("</HEAD>") + kExportLineEnd + QStringLiteral("<BODY>") + kExportLineEnd;
  html += QStringLiteral("<TABLE ALIGN=Center BORDER=\"%1\" CELLPADDING=\"1\" CELLSPACING=\"0\" dir=\"%2\"")
              .arg(run.options.HTMLBorderWidth())
              .arg(grid.BiDiMode() == bdLeftToRight ? QStringLiteral("LTR") : QStringLiteral("RTL")) +
          (run.Has(esoTransparentGrid) ? QStringLiteral(">") : QStringLiteral(" ") + BgColor(grid.Color()) +
                                                                   QStringLiteral(">")) +
          kExportLineEnd + QStringLiteral("<THEAD>") + kExportLineEnd;
  if (run.Has(esoShowHeader) && run.Has(esoShowTitle))
    html += QStringLiteral("<TR ") + Style(grid.TitleFont()) + QStringLiteral(" ") + BgColor(grid.TitleColor()) +
            QStringLiteral(">") + kExportLineEnd +
            QStringLiteral("<TH colspan=\"%1\" scope=\"colgroup\">").arg(run.ExportedCount() + run.RecordNoColumns()) +
            Escaped(run.options.TitleName()) + QStringLiteral("</TH>") + kExportLineEnd + QStringLiteral("</TR>") +
            kExportLineEnd;
  if (run.Has(esoShowHeader)) {
    bool hasGroupRow = false;
    html += TitleRow(run, 0, hasGroupRow);
    // Row 0 must be built first because it sets the flag. Without groups an empty row still
    // follows, giving the RowSpan of 2 in row 0 a second row to cover.
    html += hasGroupRow ? TitleRow(run, 1, hasGroupRow) : QStringLiteral("<TR></TR>") + kExportLineEnd;
  }
  html += QStringLiteral("</THEAD>") + kExportLineEnd;
  // The footer needs both the export option and the grid's own footer. It may stand before TBODY,
  // as browsers show TFOOT at the table's bottom wherever it is written.
  if (run.Has(esoShowFooter) && (grid.Options() & dgShowFooter)) html += Footer(run);
  return html + QStringLiteral("<TBODY>") + kExportLineEnd;
}

QString HtmlRow(TdcExportRun& run) {
  const TdcDBGrid& grid = run.grid;
  const int n = run.recordNo;
  QString html = QStringLiteral("<TR VALIGN=\"TOP\" ") + Style(grid.Font()) + QStringLiteral(">") + kExportLineEnd;
  if (run.Has(esoShowRecordNo))
    html += QStringLiteral("<TD WIDTH=\"0*\" NOWRAP ALIGN=\"right\" scope=\"row\" ") + Style(grid.TitleFont()) +
            QStringLiteral(" ") + BgColor(grid.TitleColor()) + QStringLiteral(">%1</TD>").arg(n) + kExportLineEnd;
  // Scales pixel widths so the table comes to the requested width: 480 pixels are 7200 twips, so a
  // request for 3600 gives 0.5. No request or a zero total width gives 1, which also avoids
  // dividing by zero.
  const double factor = run.options.OutputWidthinTwips() != 0 && run.totalWidth > 0
                            ? run.options.OutputWidthinTwips() / (run.totalWidth / kPixelsPerInch * 1440)
                            : 1;
  for (int col = 0; col < run.ColumnCount(); ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    QString type, parameters;
    run.ControlInfo(col, type, parameters);
    const TField* field = run.Field(col);
    const bool checkBox = AnsiSameText(type, QStringLiteral("CheckBox"));
    TFont font;
    font.Assign(grid.Font());
    TBrush brush;
    // Even record numbers take the alternating colour. This font and brush are only the starting
    // point; CellColors gets them afterwards and may change them for the single cell.
    brush.SetColor(run.Has(esoShowAlternating) && n % 2 == 0 ? grid.PaintOptions()->AlternatingRowColor()
                                                             : grid.Color());
    run.CellColors(col, &font, &brush);
    html += QStringLiteral("<TD NOWRAP");
    if (!checkBox) html += QStringLiteral(" ALIGN=\"") + Align(field ? field->Alignment() : taLeftJustify) + u'"';
    if (!SameFontLook(&font, grid.Font())) html += QStringLiteral(" ") + Style(&font);
    // A cell in the grid's own colour names none. In a transparent export the table has no colour
    // either, so such cells let the page show through.
    if (brush.Color() != grid.Color()) html += QStringLiteral(" ") + BgColor(brush.Color());
    const bool fullWidth = AnsiSameText(type, QStringLiteral("RichEdit")) ||
                           (field && field->DataType() == ftMemo && (grid.MemoAttributes() & mGridShow));
    // Without best fit each column gets its scaled width, cut to whole pixels: 75 * 0.5 gives 37.
    // With best fit the factor is unused; rich text and shown memos keep their grid width, while
    // other columns leave the width to the browser.
    if (!run.Has(esoBestColFit))
      html += QStringLiteral(" WIDTH=\"%1\"").arg(static_cast<int>(std::trunc(run.ColWidth(col) * factor)));
    else if (fullWidth)
      html += QStringLiteral(" WIDTH=\"%1\"").arg(run.ColWidth(col));
    else
      html += QStringLiteral(" WIDTH=\"0*\"");
    html += QStringLiteral(" SCOPE=\"row\">") + Tags(CellContent(run, col, type, parameters), &font) +
            QStringLiteral("</TD>") + kExportLineEnd;
  }
  return html + QStringLiteral("</TR>") + kExportLineEnd;
}

// Stands in for the record rows with a single cell across the whole table, the record number
// column included.
QString HtmlNoRecordsRow(TdcExportRun& run) {
  return QStringLiteral("<TR ") + BgColor(run.grid.TitleColor()) +
         QStringLiteral("><TH colspan=%1 scope=colgroup>No Records Selected</TH></TR>")
             .arg(run.RecordNoColumns() + run.ExportedCount()) +
         kExportLineEnd;
}

// The table closes inside the body, so the document nests as HTML requires.
QString HtmlTrailer() { return QStringLiteral("</TBODY>\r\n</TABLE>\r\n</BODY>\r\n</HTML>\r\n"); }

// Puts the clipboard's HTML header before the markup. Its offsets count bytes from the start of
// the result, so html must already be encoded; character counts would be off for non-ASCII text.
QByteArray HtmlClipboardData(const QByteArray& html) {
  const QByteArray start = "<!--StartFragment-->";
  const QByteArray end = "<!--EndFragment-->";
  const QByteArray fragment = start + "\r\n" + html + end;
  // Padding to ten digits keeps the header the same length whatever the offsets are, which is what
  // lets it be measured before they are known.
  const auto number = [](qsizetype value) { return QByteArray::number(value).rightJustified(10, '0'); };
  const auto header = [&](qsizetype startHtml, qsizetype endHtml, qsizetype startFragment, qsizetype endFragment) {
    return "Version:0.9\r\nStartHTML:" + number(startHtml) + "\r\nEndHTML:" + number(endHtml) +
           "\r\nStartFragment:" + number(startFragment) + "\r\nEndFragment:" + number(endFragment) +
           "\r\nStartSelection:" + number(startFragment) + "\r\nEndSelection:" + number(endFragment) + "\r\n";
  };
  // Measured with zeros in place of the real offsets; it comes to 157 bytes.
  const qsizetype headerSize = header(0, 0, 0, 0).size();
  // The fragment starts after its opening comment and ends at the closing
  // one, as programs reading this format expect.
  const qsizetype startFragment = headerSize + start.size();
  // For 100 bytes of html the fragment is 20 + 2 + 100 + 18 = 140 bytes, so its start is 157 + 20
  // = 177, its end 157 + 140 - 18 = 279 and the end of the HTML 297.
  const qsizetype endFragment = headerSize + fragment.size() - end.size();
  return header(headerSize, headerSize + fragment.size(), startFragment, endFragment) + fragment;
}
