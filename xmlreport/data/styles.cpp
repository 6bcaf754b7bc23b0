/*
 * Implements the report's styles and publishes their properties for access by name. An item made
 * through TxrStyles::Add knows its collection, and its renames are then checked against the other
 * items with FindStyle; an item created alone takes any name. Each item owns one font and one
 * frame for life: the setters assign into them and never swap the pointers.
 */
#include "xmlreport/data/styles.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/objects/view.h"

namespace {

// The initialiser runs the registration during static initialisation; the bool only gives it
// something to initialise.
const bool styles_registered = [] {
  RegisterClassInfo<TxrStyleItem, TPersistent>(QStringLiteral("TxrStyleItem"))
      .Property(QStringLiteral("Name"), &TxrStyleItem::Name, &TxrStyleItem::SetName)
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &TxrStyleItem::Color, &TxrStyleItem::SetColor)
      .Property(QStringLiteral("Font"), &TxrStyleItem::Font, &TxrStyleItem::SetFont)
      .Property(QStringLiteral("Frame"), &TxrStyleItem::Frame, &TxrStyleItem::SetFrame);
  return true;
}();

}  // namespace

TxrStyleItem::TxrStyleItem()
    : color_(clNone), font_(std::make_unique<TFont>()), frame_(std::make_unique<TxrFrame>()) {
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(10);
  font_->SetCharset(DEFAULT_CHARSET);
}

TxrStyleItem::~TxrStyleItem() = default;

void TxrStyleItem::SetName(const QString& value) {
  if (collection_) {
    // Finding the item itself is no clash, so "Title" may become "TITLE".
    const TxrStyleItem* found = collection_->FindStyle(value);
    if (found && found != this) throw EComponentError(QStringLiteral("Duplicate name"));
  }
  name_ = value;
}

void TxrStyleItem::SetFont(TFont* value) { font_->Assign(value); }

void TxrStyleItem::SetFrame(TxrFrame* value) { frame_->Assign(value); }

void TxrStyleItem::Assign(TPersistent* source) {
  auto* style = dynamic_cast<TxrStyleItem*>(source);
  if (!style) return TPersistent::Assign(source);
  // The name goes first because it can raise; a duplicate then leaves colour, font and frame
  // untouched.
  SetName(style->name_);
  color_ = style->color_;
  font_->Assign(style->font_.get());
  frame_->Assign(style->frame_.get());
}

TxrStyleItem* TxrStyles::Add() {
  TxrStyleItem* item = TxrCollection::Add();
  // Set after construction, since the base Add creates items without arguments.
  item->collection_ = this;
  return item;
}

TxrStyleItem* TxrStyles::FindStyle(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}
