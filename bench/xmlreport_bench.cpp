// A ReportXml file of 2,000 objects saved and loaded back, next to a bare
// QXmlStreamReader pass over the same bytes. Times are medians of alternating
// repetitions. Target: loading within 3x of the bare pass.
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/component.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kObjects = 2000;
constexpr int kRepetitions = 9;

class TxrBenchRoot : public TxrComponent {
public:
  using TxrComponent::TxrComponent;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Milliseconds(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  return timer.nsecsElapsed() / 1e6;
}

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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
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
      if (reader.hasError() || attributes == 0) std::fprintf(stderr, "bare pass failed\n");
    }));
    TxrBenchRoot copy(nullptr);
    TBytesStream input(file);
    loads.push_back(Milliseconds([&] { copy.LoadFromStream(input); }));
    if (copy.Objects().size() != kObjects) std::fprintf(stderr, "load lost objects\n");
  }
  const double ratio = Median(loads) / Median(bare);
  std::printf("ReportXml of %d objects, %lld bytes\n", kObjects, static_cast<long long>(file.size()));
  std::printf("save %.1f ms, load %.1f ms, bare QXmlStreamReader pass %.1f ms: load %.2fx (target 3x) %s\n",
              Median(saves), Median(loads), Median(bare), ratio, ratio <= 3 ? "ok" : "MISSED");
  return ratio <= 3 ? 0 : 1;
}
