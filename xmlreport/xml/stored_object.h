// What an object stored as ReportXml may add to its published properties:
// its children (stored as child elements), its further properties
// ("PropData") and the content text prepared pages write as the attribute "x".
#pragma once

#include "xmlreport/xml/prop_data.h"

#include <QtCore/QString>
#include <vector>

class TComponent;

class TxrStoredObject {
public:
  virtual ~TxrStoredObject();

  // In storing order; each child is created again with this object as owner.
  virtual std::vector<TComponent*> StoredChildren() const { return {}; }
  virtual void WritePropData(TxrPropRecords& /*records*/) const {}
  // One record of the object's PropData; unknown names are ignored.
  virtual void ReadPropData(const TxrPropRecord& /*record*/) {}
  virtual void ReadContentText(const QString& /*text*/) {}
};
