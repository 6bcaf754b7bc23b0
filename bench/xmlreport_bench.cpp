// A ReportXml file of 2,000 objects saved and loaded back, next to a bare
// QXmlStreamReader pass over the same bytes; and 10,000 memo texts of mixed
// Chinese and Latin text with tags laid out and drawn, next to QTextLayout on
// the same plain texts and widths. Times are medians of alternating
// repetitions. Targets: loading within 3x of the bare pass, memo texts
// within 1.5x of QTextLayout.
#include "bench_support.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "xmlreport/data/data_set.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/objects/component.h"
#include "xmlreport/printing/draw_text.h"

#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr int kObjects = 2000;
constexpr int kRepetitions = 9;
constexpr int kMemoTexts = 10000;
constexpr int kMemoRepetitions = 5;
constexpr int kMemoWidth = 180;

class TxrBenchRoot : public TxrComponent {
public:
  using TxrComponent::TxrComponent;
};

void Fill(TxrComponent& root) {
  for (int i = 0; i < kObjects; ++i) {
    auto* data = new TxrUserDataSet(&root);
    data->SetName(QStringLiteral("Data%1").arg(i));
    data->WriteUserName(QStringLiteral("订单%1").arg(i));
    data->SetBounds(i % 700, i / 7.0, 28, 28);
    data->SetRangeEnd(reCount);
    data->SetRangeEndCount(i);
    data->Fields()->SetText(QStringLiteral("编号\r\n名称\r\n数量 \"含税\"\r\n单价"));
  }
}

// The i-th memo text: tagged, and the same text without its tags.
QString TaggedText(int i) {
  return QStringLiteral("<b>订单%1</b> 办公用品 stock <i>item</i> 数量 %2 <font color=red>单价</font> %3 元，"
                        "delivered to the office 第%4号")
      .arg(i).arg(i % 97).arg(i % 13).arg(i % 7);
}
QString PlainText(int i) {
  return QStringLiteral("订单%1 办公用品 stock item 数量 %2 单价 %3 元，delivered to the office 第%4号")
      .arg(i).arg(i % 97).arg(i % 13).arg(i % 7);
}

// Lays out and draws every memo text through the engine's layout object.
void DrawMemoTexts(TCanvas& canvas, const TFont& font) {
  TxrDrawText layout;
  const TRect box = Rect(0, 0, kMemoWidth, 200);
  for (int i = 0; i < kMemoTexts; ++i) {
    layout.ApplyFont(&font);
    layout.ApplyOptions(true, true, 0, false, false);
    layout.ApplySpacing(2, 0, 0);
    layout.ApplyRects(box, box, 1, 1);
    layout.WrapText(QStringList{TaggedText(i)});
    layout.DrawLines(&canvas, haLeft, vaTop);
  }
}

// The same texts, without tags, through QTextLayout at the same width.
void DrawPlainTexts(QPainter& painter, const QFont& font) {
  for (int i = 0; i < kMemoTexts; ++i) {
    QTextLayout text(PlainText(i), font, painter.device());
    text.beginLayout();
    qreal y = 0;
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
      line.setLineWidth(kMemoWidth);
      line.setPosition(QPointF(0, y));
      y += line.height() + 2;
    }
    text.endLayout();
    text.draw(&painter, QPointF(0, 0));
  }
}

bool BenchMemoTexts() {
  QImage image(kMemoWidth + 20, 220, QImage::Format_RGB32);
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(10);
  std::vector<double> memos, plain;
  for (int round = 0; round < kMemoRepetitions; ++round) {
    image.fill(Qt::white);
    TCanvas canvas;
    canvas.AttachDevice(&image);
    memos.push_back(Milliseconds([&] { DrawMemoTexts(canvas, font); }));
    canvas.Detach();
    QPainter painter(&image);
    plain.push_back(Milliseconds([&] { DrawPlainTexts(painter, font.ToQFont()); }));
  }
  const double ratio = Median(memos) / Median(plain);
  std::printf("%d memo texts laid out and drawn %.1f ms, QTextLayout on the plain texts %.1f ms: %.2fx (target 1.5x) %s\n",
              kMemoTexts, Median(memos), Median(plain), ratio, ratio <= 1.5 ? "ok" : "MISSED");
  return ratio <= 1.5;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const bool memoTextsOk = BenchMemoTexts();
  TxrBenchRoot root(nullptr);
  Fill(root);

  std::vector<double> saves, loads, bare;
  QByteArray file;
  for (int round = 0; round < kRepetitions; ++round) {
    TMemoryStream stream;
    saves.push_back(Milliseconds([&] { root.SaveToStream(stream); }));
    file = stream.Bytes();
    bare.push_back(Milliseconds([&] {
      QXmlStreamReader reader(file);
      qsizetype attributes = 0;
      while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) attributes += reader.attributes().size();
      CheckWork(!reader.hasError() && attributes > 0, QStringLiteral("the bare pass failed: ") + reader.errorString());
    }));
    TxrBenchRoot copy(nullptr);
    TBytesStream input(file);
    loads.push_back(Milliseconds([&] { copy.LoadFromStream(input); }));
    CheckWork(copy.Objects().size() == kObjects,
              QStringLiteral("the load read %1 of %2 objects").arg(copy.Objects().size()).arg(kObjects));
  }
  const double ratio = Median(loads) / Median(bare);
  std::printf("ReportXml of %d objects, %lld bytes\n", kObjects, static_cast<long long>(file.size()));
  std::printf("save %.1f ms, load %.1f ms, bare QXmlStreamReader pass %.1f ms: load %.2fx (target 3x) %s\n",
              Median(saves), Median(loads), Median(bare), ratio, ratio <= 3 ? "ok" : "MISSED");
  return ratio <= 3 && memoTextsOk ? 0 : 1;
}
