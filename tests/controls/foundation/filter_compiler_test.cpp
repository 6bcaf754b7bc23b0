// dcFilter texts: the buffer bytes they compile to, the records the compiled
// buffer keeps, and the texts refused.
#include "controls/foundation/filter_compiler.h"

#include "platform/data/database_error.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/controls/foundation/foundation_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QtEndian>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// One table shared by all tests here: filter texts are compiled against it, and the buffer is then
// either read byte by byte or run over the rows through TdcFilterPredicate. Since it lives on
// between tests, whoever changes its filter must put it back. Qty differs in each row and so
// identifies it; the last row has null dates.
TMemTable& FilterFixture() {
  static TMemTable table(
      {{"Qty", ftInteger}, {"Name", ftString}, {"Price", ftFloat}, {"Kind", ftSmallint},
       {"Day", ftDate}, {"Stamp", ftDateTime}, {"Flag", ftBoolean}, {"名称", ftString}},
      {{3, "Smith", 2.5, 1, EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 15), true, "钢笔"},
       {7, "Jones", 120.0, 2, EncodeDate(2024, 3, 1), EncodeDateTime(2024, 3, 1, 9, 30, 0, 0), false, "铅笔"},
       {12, "Smith", 99.5, 2, EncodeDate(2025, 6, 30), EncodeDate(2025, 6, 30), true, "橡皮"},
       {20, "Brown", 300.0, 3, Variant::Null(), Variant::Null(), false, "钢笔"}});
  if (!table.Active()) table.Open();
  return table;
}

// Reads from the start of the buffer, header included. The caller must keep both bytes inside the
// buffer.
std::uint16_t Word16(const QByteArray& buffer, int at) {
  return qFromLittleEndian<std::uint16_t>(buffer.constData() + at);
}

// The five words of the node at offset: class, operator, then three 16-bit values.
std::array<int, 5> NodeWords(const QByteArray& buffer, int offset) {
  // Node offsets count from the end of the 10-byte header, as do those stored in the nodes, so an
  // operand's offset can be passed straight back in.
  const char* at = buffer.constData() + 10 + offset;
  return {int(qFromLittleEndian<std::uint32_t>(at)), int(qFromLittleEndian<std::uint32_t>(at + 4)),
          Word16(buffer, 10 + offset + 8), Word16(buffer, 10 + offset + 10),
          Word16(buffer, 10 + offset + 12)};
}

// The header word at byte 8 holds where the literals begin; they run to the end of the buffer.
QByteArray Literals(const QByteArray& buffer) { return buffer.mid(Word16(buffer, 8)); }

// The Qty values of the records the compiled text keeps.
std::vector<int> KeptQuantities(const QString& text) {
  TMemTable& table = FilterFixture();
  const QByteArray buffer = CompileFilterExpression(text, &table);
  // The value -1 marks a refused text. An empty vector would mean that the text compiled and kept
  // no record.
  if (buffer.isEmpty()) return {-1};
  TdcFilterPredicate predicate(buffer, &table);
  // The handler refers to the local predicate, while the table outlives this function. It must
  // therefore be removed before the return.
  table.OnFilterRecord = [&](TDataSet*, bool& accept) { accept = predicate.Passes(); };
  table.SetFiltered(true);
  std::vector<int> kept;
  for (table.First(); !table.Eof(); table.Next()) kept.push_back(table.FieldByName("Qty")->AsInteger());
  // The filter goes off before the handler goes, leaving the shared table unfiltered for the next
  // test.
  table.SetFiltered(false);
  table.OnFilterRecord = nullptr;
  return kept;
}

}  // namespace

TEST(FilterCompiler, ComparisonWritesHeaderNodesAndLiterals) {
  TTestDialogSink sink;
  const QByteArray buffer = CompileFilterExpression(QStringLiteral("Qty > 5"), &FilterFixture());
  // 10 header bytes, three nodes of 14 and 8 bytes of literals make 60; the literals start at 10 +
  // 42 = 52.
  ASSERT_EQ(buffer.size(), 60);
  EXPECT_EQ(Word16(buffer, 0), 1);
  EXPECT_EQ(Word16(buffer, 2), 60);
  EXPECT_EQ(Word16(buffer, 4), 3);
  EXPECT_EQ(Word16(buffer, 6), 10);
  EXPECT_EQ(Word16(buffer, 8), 52);
  // The root comes first and points to its operands: the field on the left at 28, the constant on
  // the right at 14. The right operand is thus stored before the left.
  EXPECT_EQ(NodeWords(buffer, 0), (std::array<int, 5>{2, 5, 28, 14, 0}));
  EXPECT_EQ(NodeWords(buffer, 14), (std::array<int, 5>{5, 14, 6, 4, 4}));
  EXPECT_EQ(NodeWords(buffer, 28), (std::array<int, 5>{4, 13, 1, 0, 0}));
  // The field name with its closing zero takes bytes 0 to 3, and the constant 5 follows at 4 as a
  // little-endian 32-bit value. The length is given because the zeros would otherwise end the text
  // early.
  EXPECT_EQ(Literals(buffer), QByteArray("Qty\0\x05\0\0\0", 8));
}

TEST(FilterCompiler, ConstantsTakeTheTypeOfTheirField) {
  TTestDialogSink sink;
  // The date is written with DateToStr, so the quoted text follows the date format in force when
  // the test runs.
  const QString day = DateToStr(EncodeDate(2024, 1, 15));
  const struct {
    QString text;
    // The size of a string includes its closing zero: "Smith" takes 6 bytes, and "钢笔" 7, two
    // characters of three bytes each plus the zero. A number too big for its field is cut: 70000 -
    // 65536 = 4464, or 0x1170, stored as 70 11.
    int dataType, size;
    QByteArray literal;  // the constant's bytes; empty: not checked
  } cases[] = {
      {QStringLiteral("Name = \"Smith\""), 1, 6, QByteArray("Smith", 6)},
      {QStringLiteral("名称 = \"钢笔\""), 1, 7, QByteArray("钢笔", 7)},
      {QStringLiteral("Kind = 70000"), 5, 2, QByteArray("\x70\x11", 2)},
      {QStringLiteral("Flag = t"), 4, 2, QByteArray("\xff\xff", 2)},
      {QStringLiteral("Flag = F"), 4, 2, QByteArray("\0\0", 2)},
      {QStringLiteral("Price >= 2"), 7, 8, QByteArray()},
      // 15 January 2024 is day 738900 counted from 1 January of year 1.
      {QStringLiteral("Day = \"%1\"").arg(day), 2, 4, QByteArray("\x54\x46\x0b\x00", 4)},
      {QStringLiteral("Stamp = \"%1\"").arg(day), 11, 8, QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QByteArray buffer = CompileFilterExpression(c.text, &FilterFixture());
    // Each case is one comparison of a field with a constant, so it has three nodes and the
    // constant sits at 14. Other shapes would make the reads below meaningless.
    ASSERT_EQ(Word16(buffer, 4), 3);
    const std::array<int, 5> constant = NodeWords(buffer, 14);
    EXPECT_EQ(constant[2], c.dataType);
    EXPECT_EQ(constant[3], c.size);
    if (!c.literal.isEmpty()) {
      // The last word of the constant's node is its offset within the literals, not within the
      // buffer.
      EXPECT_EQ(Literals(buffer).mid(constant[4], c.size), c.literal);
    }
  }
  EXPECT_TRUE(sink.Calls.empty());
}

TEST(FilterCompiler, LogicalOperatorsReadLeftToRight) {
  TTestDialogSink sink;
  const QByteArray buffer =
      CompileFilterExpression(QStringLiteral("Qty = 1 OR Kind = 2 and Qty = 3"), &FilterFixture());
  // Three comparisons of three nodes each plus the two logical operators make 11.
  ASSERT_EQ(Word16(buffer, 4), 11);
  const std::array<int, 5> root = NodeWords(buffer, 0);
  // AND and OR rank equally and group from the left, so the text means (Qty = 1 OR Kind = 2) AND
  // Qty = 3. Lower-case "and" is accepted too.
  EXPECT_EQ(root[1], 10);  // AND at the root ...
  EXPECT_EQ(NodeWords(buffer, root[2])[1], 11);  // ... over the OR on its left
  EXPECT_EQ(NodeWords(buffer, root[3])[1], 3);
  // Field numbers count in writing order, left subtree first.
  EXPECT_EQ(Literals(buffer).left(4), QByteArray("Qty\0", 4));
}

TEST(FilterCompiler, CompiledBufferKeepsMatchingRecords) {
  TTestDialogSink sink;
  const QString day = DateToStr(EncodeDate(2024, 3, 1));
  const struct {
    QString text;
    // Grouping from the left decides the pair with and without brackets: "Qty = 3 OR Qty = 20 AND
    // Kind = 3" drops row 3, whose Kind is 1, while brackets around the AND keep it. In the
    // product case only 3 * 2 = 6 exceeds its Price, 2.5. The row with null dates fails both date
    // comparisons.
    std::vector<int> kept;
  } cases[] = {
      {QStringLiteral("Qty > 5"), {7, 12, 20}},
      {QStringLiteral("qty <= 7"), {3, 7}},
      {QStringLiteral("Name = \"Smith\""), {3, 12}},
      {QStringLiteral("Name <> \"Smith\" AND Price < 200"), {7}},
      {QStringLiteral("(Qty) = 3 OR Kind = 3"), {3, 20}},
      {QStringLiteral("Qty = 3 OR Qty = 20 AND Kind = 3"), {20}},
      {QStringLiteral("Qty = 3 OR (Qty = 20 AND Kind = 3)"), {3, 20}},
      {QStringLiteral("(Qty) * (2) > (Price)"), {3}},
      {QStringLiteral("Flag = True"), {3, 12}},
      {QStringLiteral("Day >= \"%1\"").arg(day), {7, 12}},
      {QStringLiteral("Stamp > \"%1\"").arg(day), {7, 12}},
      {QStringLiteral("名称 = \"钢笔\""), {3, 20}},
      {QStringLiteral("Price > 99.5"), {7, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(KeptQuantities(c.text), c.kept);
  }
}

TEST(FilterCompiler, RefusedTexts) {
  const struct {
    QString text;
    // Errors of syntax give an empty buffer without a box; an unknown field or too deep a nesting
    // also shows one.
    QString warning;  // the box shown; empty: none
  } cases[] = {
      // An unquoted word takes in the blanks up to the next operator: the
      // text left over is refused, not ignored.
      {QStringLiteral("Name = Smith AND Kind = 2"), {}},
      {QStringLiteral("Qty = 1 xyz"), {}},
      {QStringLiteral("(Qty = 1"), {}},
      {QStringLiteral("Qty ="), {}},
      {QStringLiteral("Name = \"Smith"), {}},
      {QStringLiteral(""), {}},
      {QStringLiteral("Qty == 1"), {}},
      {QStringLiteral("Nope = 1"), QStringLiteral("Nope\rField not found in Table. ")},
      {QStringLiteral("名称x = 1"), QStringLiteral("名称x\rField not found in Table. ")},
      {QString(120, u'(') + QStringLiteral("Qty = 1") + QString(120, u')'),
       QStringLiteral("Filter expression too long or too deeply nested. ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // A new sink for each case, so that a box from an earlier text can't pass for this one's.
    TTestDialogSink sink;
    EXPECT_TRUE(CompileFilterExpression(c.text, &FilterFixture()).isEmpty());
    EXPECT_EQ(sink.LastText(), c.warning);
  }
}

TEST(FilterCompiler, LiteralsBeyondThePoolAreRefused) {
  TTestDialogSink sink;
  // The field name is stored anew for each comparison: "Name" with its zero takes 5 bytes and the
  // 60 letters with theirs 61. Sixteen comparisons need 1056 bytes, which is over the limit.
  QString text = QStringLiteral("Name = \"%1\"").arg(QString(60, u'x'));
  for (int i = 0; i < 15; ++i) text += QStringLiteral(" OR Name = \"%1\"").arg(QString(60, u'x'));
  EXPECT_TRUE(CompileFilterExpression(text, &FilterFixture()).isEmpty());
  EXPECT_EQ(sink.LastText(), QStringLiteral("Filter expression too long or too deeply nested. "));
  // Fifteen such comparisons (66 literal bytes each) still fit.
  text.truncate(text.lastIndexOf(QStringLiteral(" OR")));
  // With the last comparison cut off, 15 * 66 = 990 bytes remain.
  EXPECT_FALSE(CompileFilterExpression(text, &FilterFixture()).isEmpty());
}

TEST(FilterCompiler, ConstantThatDoesNotConvertRaises) {
  TTestDialogSink sink;
  // A constant of the wrong kind raises instead of giving an empty buffer, so callers have to
  // handle both outcomes. Quotes make even a number unfit for an integer field.
  EXPECT_THROW(CompileFilterExpression(QStringLiteral("Qty = abc"), &FilterFixture()), EConvertError);
  EXPECT_THROW(CompileFilterExpression(QStringLiteral("Qty = \"5\""), &FilterFixture()), EConvertError);
}

TEST(FilterCompiler, PredicateRefusesBrokenBuffers) {
  TTestDialogSink sink;
  QByteArray buffer = CompileFilterExpression(QStringLiteral("Qty > 5"), &FilterFixture());
  // The word held 28, which fits in its low byte, so clearing that one byte makes it 0, the offset
  // of the root itself. Following it would never end.
  buffer[10 + 8] = 0;  // the comparison's left operand points at itself
  // The buffer is checked in the constructor, so a bad one raises before any record is tested.
  EXPECT_THROW(TdcFilterPredicate(buffer, &FilterFixture()), EDatabaseError);
  // Nine bytes are one short of a full header.
  EXPECT_THROW(TdcFilterPredicate(buffer.left(9), &FilterFixture()), EDatabaseError);
}
