// A text pasted into a date/time picker: the one reading both kinds of
// picker share, and the refusal that names the text, whole as a sentence
// however long the text.
#include "platform/rtl/pasted_date.h"

#include "platform/rtl/echoed_value.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Std(const QString& text) { return text.toStdString(); }

// The refusal's text, empty when the text is taken.
QString RefusalOf(const QString& text, bool timeOnly, TDateTime* value = nullptr) {
  try {
    const TDateTime taken = PastedValue(text, timeOnly, 0, EncodeDate(2030, 12, 31));
    if (value) *value = taken;
    return QString();
  } catch (const EPastedTextRefused& refused) {
    return refused.Message();
  }
}

TEST(PastedDate, ADateInAnyWrittenFormIsTakenAndATextWithMoreThanADateIsRefused) {
  const struct {
    const char16_t* pasted;
    bool timeOnly;
    const char16_t* taken;  // FormatDateTime("yyyy-mm-dd hh:nn"); null: refused as no date (time)
  } cases[] = {
      {u"2026-03-15", false, u"2026-03-15 00:00"},
      {u" 2026/3/15 ", false, u"2026-03-15 00:00"},
      {u"2026.3.15", false, u"2026-03-15 00:00"},
      {u"2026年3月15日", false, u"2026-03-15 00:00"},
      {u"20260315", false, u"2026-03-15 00:00"},  // as typed into the parts
      {u"2026/3/15 10:30", false, u"2026-03-15 10:30"},
      {u"00:00", true, u"1899-12-30 00:00"},
      {u"2026/1/5 abc", false, nullptr},
      {u"2026-1-5x", false, nullptr},
      {u"2026年1月5日星期一", false, nullptr},
      {u"20261315", false, nullptr},
      {u"2026031", false, nullptr},
      {u"10:30", false, nullptr},
      {u"abc", false, nullptr},
      {u"25:00", true, nullptr},
  };
  for (const auto& c : cases) {
    const QString pasted = QString::fromUtf16(c.pasted);
    SCOPED_TRACE(Std(pasted));
    TDateTime value = -1;
    const QString refusal = RefusalOf(pasted, c.timeOnly, &value);
    if (c.taken) {
      EXPECT_EQ(Std(refusal), "");
      EXPECT_EQ(Std(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), value)), Std(QString::fromUtf16(c.taken)));
    } else {
      const QString expected = c.timeOnly ? QStringLiteral("粘贴的“%1”不是有效的时间，原时间不变")
                                          : QStringLiteral("粘贴的“%1”不是有效的日期，原日期不变");
      EXPECT_EQ(Std(refusal), Std(expected.arg(pasted.trimmed())));
    }
  }
  EXPECT_EQ(Std(RefusalOf(QStringLiteral("2031-01-01"), false)),
            "粘贴的日期“2031-01-01”不在1899-12-31至2030-12-31之间，原日期不变");
}

// Digits alone fill the parts in the order the short date format shows them.
TEST(PastedDate, DigitsAloneFollowTheOrderOfTheShortDateFormat) {
  TFormatSettings dmy = ChineseDesktopFormatSettings();
  dmy.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  dmy.DateSeparator = u'/';
  const ScopedFormatSettings scope(dmy);
  EXPECT_EQ(PastedValue(QStringLiteral("15032026"), false, 0, 0), EncodeDate(2026, 3, 15));
  EXPECT_THROW(PastedValue(QStringLiteral("20260315"), false, 0, 0), EPastedTextRefused);
}

// A box cannot wrap a long run of digits: the refusal keeps the beginning of
// a long text and its own words whole, "不" among them.
TEST(PastedDate, ARefusalOfALongTextKeepsItsBeginningAndTheWholeSentence) {
  const struct {
    QString pasted;
    QString shown;
  } cases[] = {
      {QString(300, u'9'), QString(39, u'9') + u'…'},
      {QString(40, u'9'), QString(40, u'9')},
      {QString(300, u'日'), QString(39, u'日') + u'…'},
      {QStringLiteral("a\nb\tc"), QStringLiteral("a b c")},
      // A character of two code units is kept whole or left out.
      {QString(38, u'x') + QString::fromUtf16(u"😀😀"), QString(38, u'x') + u'…'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Std(c.pasted.left(50)));
    EXPECT_EQ(Std(EchoedValue(c.pasted)), Std(c.shown));
    EXPECT_LE(EchoedValue(c.pasted).size(), kEchoedValueLength);
  }
  EXPECT_EQ(Std(RefusalOf(QString(300, u'9'), false)),
            Std(QStringLiteral("粘贴的“%1…”不是有效的日期，原日期不变").arg(QString(39, u'9'))));
}

}  // namespace
