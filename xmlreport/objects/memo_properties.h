// The published properties of text objects, by name: each published text
// class (memo, system text, dot-matrix text) publishes its own selection of
// them in its own order.
#pragma once

#include "platform/rtl/class_registry.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/memo_view.h"

#include <QtCore/QStringView>
#include <initializer_list>

// Publishes chosen text properties on a class under registration, in the order in which the caller
// names them. Each name selects a branch that hands the builder the accessors of
// TxrCustomMemoView, with a default value or a Stored test where one applies. The builder's type
// varies with the published class while the accessors stay those of the common base, so one table
// serves every text class. A caller may split its list over several calls to place properties of
// its own in between.
template <class T>
void PublishMemoProperties(TClassBuilder<T>& builder, std::initializer_list<QStringView> names) {
  using C = TxrCustomMemoView;
  // Names must match exactly, including case. One that fits no branch is passed over without an
  // error, so its property is simply not published.
  for (const QStringView name : names) {
    const QString n = name.toString();
    if (name == u"AutoWidth") {
      // Get and Set wrap a plain field, so writing such a property runs no further code.
      // Properties given as setter methods, such as DataSet, go through that method instead.
      builder.Property(n, Get(&C::AutoWidth), Set(&C::AutoWidth), false);
    } else if (name == u"AllowExpressions") {
      builder.Property(n, Get(&C::AllowExpressions), Set(&C::AllowExpressions), true);
    } else if (name == u"AllowHTMLTags") {
      builder.Property(n, Get(&C::AllowHTMLTags), Set(&C::AllowHTMLTags), false);
    } else if (name == u"BrushStyle") {
      builder.Property(n, TxrBrushStyleType(), Get(&C::BrushStyle), Set(&C::BrushStyle), bsSolid);
    } else if (name == u"CharSpacing") {
      // The test takes the place of a default value: the property is stored only while it differs
      // from 0.
      builder.Property(n, Get(&C::CharSpacing), Set(&C::CharSpacing)).Stored([](const C* m) { return m->CharSpacing != 0; });
    } else if (name == u"Color") {
      builder.Property(n, TColorTypeInfo(), Get(&C::Color), Set(&C::Color), clNone);
    } else if (name == u"DataField") {
      builder.Property(n, Get(&C::DataField), Set(&C::DataField));
    } else if (name == u"DataSet") {
      builder.Property(n, &C::DataSet, &C::SetDataSet);
    } else if (name == u"DataSetName") {
      builder.Property(n, &C::DataSetName, &C::SetDataSetName);
    } else if (name == u"DisplayFormat") {
      builder.Property(n, &C::DisplayFormat, &C::SetDisplayFormat);
    } else if (name == u"ExpressionDelimiters") {
      builder.Property(n, Get(&C::ExpressionDelimiters), Set(&C::ExpressionDelimiters))
          .Stored([](const C* m) { return m->ExpressionDelimiters != QLatin1String("[,]"); });
    } else if (name == u"FlowTo") {
      builder.Property(n, &C::FlowTo, &C::SetFlowTo);
    } else if (name == u"Font") {
      // Text that follows its parent's font takes it from there, so its own font is stored only
      // once ParentFont is off.
      builder.Property(n, &TxrComponent::Font, &TxrComponent::WriteFont).Stored([](const C* m) { return !m->ParentFont(); });
    } else if (name == u"Frame") {
      builder.Property(n, &C::Frame, &C::SetFrame);
    } else if (name == u"GapX") {
      // The usual gap is 2. Dot-matrix text sets its gap to 0, which would count as a change here,
      // but it leaves GapX out of its list.
      builder.Property(n, Get(&C::GapX), Set(&C::GapX)).Stored([](const C* m) { return m->GapX != 2; });
    } else if (name == u"GapY") {
      builder.Property(n, Get(&C::GapY), Set(&C::GapY)).Stored([](const C* m) { return m->GapY != 1; });
    } else if (name == u"HAlign") {
      builder.Property(n, TxrHAlignType(), Get(&C::HAlign), Set(&C::HAlign), haLeft);
    } else if (name == u"HideZeros") {
      builder.Property(n, Get(&C::HideZeros), Set(&C::HideZeros), false);
    } else if (name == u"Highlight") {
      builder.Property(n, &C::Highlight, &C::SetHighlight)
          .Stored([](const C* m) { return !m->Highlight()->Condition.trimmed().isEmpty(); });
    } else if (name == u"LineSpacing") {
      builder.Property(n, Get(&C::LineSpacing), Set(&C::LineSpacing)).Stored([](const C* m) { return m->LineSpacing != 2; });
    } else if (name == u"Memo") {
      builder.Property(n, &C::Memo, &C::SetMemo);
    } else if (name == u"ParagraphGap") {
      builder.Property(n, Get(&C::ParagraphGap), Set(&C::ParagraphGap))
          .Stored([](const C* m) { return m->ParagraphGap != 0; });
    } else if (name == u"ParentFont") {
      // WriteParentFont is virtual, so a class that overrides it, as dot-matrix text does, gets
      // its own version called through this base class pointer.
      builder.Property(n, &TxrComponent::ParentFont, &TxrComponent::WriteParentFont, true);
    } else if (name == u"Rotation") {
      builder.Property(n, &C::Rotation, &C::SetRotation, 0);
    } else if (name == u"RTLReading") {
      builder.Property(n, Get(&C::RTLReading), Set(&C::RTLReading), false);
    } else if (name == u"Style") {
      builder.Property(n, &C::Style, &C::SetStyle);
    } else if (name == u"SuppressRepeated") {
      builder.Property(n, Get(&C::SuppressRepeated), Set(&C::SuppressRepeated), false);
    } else if (name == u"Underlines") {
      builder.Property(n, Get(&C::Underlines), Set(&C::Underlines), false);
    } else if (name == u"WordBreak") {
      builder.Property(n, Get(&C::WordBreak), Set(&C::WordBreak), false);
    } else if (name == u"WordWrap") {
      builder.Property(n, Get(&C::WordWrap), Set(&C::WordWrap), true);
    } else if (name == u"VAlign") {
      builder.Property(n, TxrVAlignType(), Get(&C::VAlign), Set(&C::VAlign), vaTop);
    }
  }
}
