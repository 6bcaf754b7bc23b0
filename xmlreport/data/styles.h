// Named styles of a report: a colour, a font and a frame an object may take by name.
// Names are unique within one collection, without regard to case.
#pragma once

#include "platform/rtl/persistent.h"
#include "xmlreport/data/stored_collection.h"

#include <QtCore/QString>
#include <memory>

class TFont;
class TxrComponent;
class TxrFrame;
class TxrStyles;

class TxrStyleItem : public TPersistent {
public:
  TxrStyleItem();
  ~TxrStyleItem() override;

  const QString& Name() const { return name_; }
  // Raises "Duplicate name" when another item of the collection has it.
  void SetName(const QString& value);
  int Color() const { return color_; }
  void SetColor(int value) { color_ = value; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  TxrFrame* Frame() const { return frame_.get(); }
  void SetFrame(TxrFrame* value);
  // Copies name, colour, font and frame from another style item.
  void Assign(TPersistent* source) override;

private:
  friend class TxrStyles;
  TxrStyles* collection_ = nullptr;
  QString name_;
  int color_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TxrFrame> frame_;
};

class TxrStyles : public TxrCollection<TxrStyleItem> {
public:
  explicit TxrStyles(TxrComponent* report) : report_(report) {}

  TxrComponent* Report() const { return report_; }
  TxrStyleItem* Add();
  TxrStyleItem* FindStyle(const QString& name) const;

private:
  TxrComponent* report_;
};
