// A designer window as the designer's module would register it, for the
// tests of what the engine asks of a designer.
#pragma once

#include "report/designer/designer_contract.h"

#include <QtCore/QString>

class TestDesigner : public TbrReportDesigner {
public:
  using TbrReportDesigner::TbrReportDesigner;
  bool Modified = false;
  bool GetModified() override { return Modified; }
  void SetModified(bool value) override { Modified = value; }
  void BeforeChange() override {}
  void AfterChange() override {}
  void RedrawPage() override {}
  void SelectObject(const QString&) override {}
  QString InsertDBField() override { return QStringLiteral("[Goods.\"code\"]"); }
  QString InsertExpression() override { return QStringLiteral("[Goods.\"barcode\"]"); }
};
