// Bands: their published properties per class, child bands, columns of data
// bands, the kind numbers the engine compares, and the character grid of
// dot-matrix pages.
#include "xmlreport/objects/bands.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/data/data_set.h"

#include <cmath>
#include <initializer_list>

namespace {

// The grid used by the band's Write methods: left is rounded to the cell width, top and height to
// the cell height. There is no such override for a band's width.
constexpr double kCellWidth = 9.6;
constexpr double kCellHeight = 17;

double SnapBand(double value, double cell) { return std::nearbyint(value / cell) * cell; }

// Properties whose fields or accessors all sit in TxrBand but which only some band classes
// publish. A new entry also needs a case in AddBandProps.
enum class BandProp {
  AllowSplit, Child, Condition, KeepChild, KeepTogether, PrintChildIfInvisible, PrintOnFirstPage, PrintOnLastPage,
  ReprintOnNewPage, StartNewPage, Stretched
};

// The member pointers name TxrBand, not B, so one template serves each class derived from it.
// Properties are registered in the order of the list.
template <class B>
void AddBandProps(TClassBuilder<B> builder, std::initializer_list<BandProp> props) {
  using T = TxrBand;
  for (BandProp prop : props) {
    switch (prop) {
      case BandProp::AllowSplit:
        // The last argument repeats the field's initial value in bands.h; change the two together.
        builder.Property(QStringLiteral("AllowSplit"), Get(&T::AllowSplit), Set(&T::AllowSplit), false);
        break;
      case BandProp::Child:
        // Goes through SetChild, not a plain field, so that a child set by property is also
        // watched for its removal.
        builder.Property(QStringLiteral("Child"), &T::Child, &T::SetChild);
        break;
      case BandProp::Condition:
        builder.Property(QStringLiteral("Condition"), Get(&T::Condition), Set(&T::Condition));
        break;
      case BandProp::KeepChild:
        builder.Property(QStringLiteral("KeepChild"), Get(&T::KeepChild), Set(&T::KeepChild), false);
        break;
      case BandProp::KeepTogether:
        builder.Property(QStringLiteral("KeepTogether"), Get(&T::KeepTogether), Set(&T::KeepTogether), false);
        break;
      case BandProp::PrintChildIfInvisible:
        builder.Property(QStringLiteral("PrintChildIfInvisible"), Get(&T::PrintChildIfInvisible),
                         Set(&T::PrintChildIfInvisible), false);
        break;
      case BandProp::PrintOnFirstPage:
        // This switch and PrintOnLastPage start as true in TxrBand, unlike the other flags here,
        // so their default is true as well.
        builder.Property(QStringLiteral("PrintOnFirstPage"), Get(&T::PrintOnFirstPage), Set(&T::PrintOnFirstPage), true);
        break;
      case BandProp::PrintOnLastPage:
        builder.Property(QStringLiteral("PrintOnLastPage"), Get(&T::PrintOnLastPage), Set(&T::PrintOnLastPage), true);
        break;
      case BandProp::ReprintOnNewPage:
        builder.Property(QStringLiteral("ReprintOnNewPage"), Get(&T::ReprintOnNewPage), Set(&T::ReprintOnNewPage),
                         false);
        break;
      case BandProp::StartNewPage:
        builder.Property(QStringLiteral("StartNewPage"), Get(&T::StartNewPage), Set(&T::StartNewPage), false);
        break;
      case BandProp::Stretched:
        builder.Property(QStringLiteral("Stretched"), Get(&T::Stretched), Set(&T::Stretched), false);
        break;
    }
  }
}

// The variable exists only for its initializer, which registers the classes during static
// initialization. Each base is registered before the classes that name it.
const bool bands_registered = [] {
  using T = TxrBand;
  using P = BandProp;
  // The coordinate setters are named on TxrComponent, but a call through a pointer to a virtual
  // member still reaches the override, so a band's left, top and height snap on a dot-matrix page
  // when set as properties too. The font is stored only while the band does not take its parent's.
  RegisterClassInfo<T, TxrReportComponent>(QStringLiteral("TxrBand"))
      .Property(QStringLiteral("Font"), &TxrComponent::Font, &TxrComponent::WriteFont)
      .Stored([](const T* band) { return !band->ParentFont(); })
      .Property(QStringLiteral("Height"), &TxrComponent::Height, CheckedCoordinate<&TxrComponent::WriteHeight>(u"Height"))
      .Property(QStringLiteral("Left"), &TxrComponent::Left, CheckedCoordinate<&TxrComponent::WriteLeft>(u"Left"))
      .Property(QStringLiteral("OutlineText"), Get(&T::OutlineText), Set(&T::OutlineText))
      .Property(QStringLiteral("ParentFont"), &TxrComponent::ParentFont, &TxrComponent::WriteParentFont, true)
      .Property(QStringLiteral("Restrictions"), TxrRestrictionsType(), &TxrComponent::Restrictions,
                &TxrComponent::SetRestrictions, TxrRestrictions())
      .Property(QStringLiteral("Top"), &TxrComponent::Top, CheckedCoordinate<&TxrComponent::WriteTop>(u"Top"))
      .Property(QStringLiteral("Vertical"), Get(&T::Vertical), Set(&T::Vertical), false)
      .Property(QStringLiteral("Visible"), &TxrComponent::Visible, &TxrComponent::WriteVisible, true)
      .Property(QStringLiteral("Width"), &TxrComponent::Width, CheckedCoordinate<&TxrComponent::WriteWidth>(u"Width"))
      .Property(QStringLiteral("OnAfterCalcHeight"), Get(&T::OnAfterCalcHeight), Set(&T::OnAfterCalcHeight))
      .Property(QStringLiteral("OnAfterPrint"), Get(&T::OnAfterPrint), Set(&T::OnAfterPrint))
      .Property(QStringLiteral("OnBeforePrint"), Get(&T::OnBeforePrint), Set(&T::OnBeforePrint));
  using D = TxrDataBand;
  // The shared properties are added in between the class's own ones, which is why the registration
  // is cut into several steps: KeepChild, for instance, comes after FooterAfterEach and before
  // KeepFooter.
  auto data = RegisterClassInfo<D, T>(QStringLiteral("TxrDataBand"));
  AddBandProps(data, {P::AllowSplit, P::Child});
  data.Property(QStringLiteral("Columns"), Get(&D::Columns), Set(&D::Columns), 0)
      .Property(QStringLiteral("ColumnWidth"), Get(&D::ColumnWidth), Set(&D::ColumnWidth))
      .Property(QStringLiteral("ColumnGap"), Get(&D::ColumnGap), Set(&D::ColumnGap))
      .Property(QStringLiteral("DataSet"), &D::DataSet, &D::SetDataSet)
      .Property(QStringLiteral("DataSetName"), &D::DataSetName, &D::SetDataSetName)
      .Property(QStringLiteral("FooterAfterEach"), Get(&D::FooterAfterEach), Set(&D::FooterAfterEach), false);
  AddBandProps(data, {P::KeepChild});
  data.Property(QStringLiteral("KeepFooter"), Get(&D::KeepFooter), Set(&D::KeepFooter), false)
      .Property(QStringLiteral("KeepHeader"), Get(&D::KeepHeader), Set(&D::KeepHeader), false);
  AddBandProps(data, {P::KeepTogether, P::PrintChildIfInvisible});
  data.Property(QStringLiteral("PrintIfDetailEmpty"), Get(&D::PrintIfDetailEmpty), Set(&D::PrintIfDetailEmpty), false)
      .Property(QStringLiteral("RowCount"), &D::RowCount, &D::SetRowCount, 0);
  AddBandProps(data, {P::StartNewPage, P::Stretched});
  data.Property(QStringLiteral("OnMasterDetail"), Get(&D::OnMasterDetail), Set(&D::OnMasterDetail));
  // The six level classes add no properties. They differ by class name alone, which is what
  // BandKindNumber tests.
  RegisterClassInfo<TxrMasterData, D>(QStringLiteral("TxrMasterData"));
  RegisterClassInfo<TxrDetailData, D>(QStringLiteral("TxrDetailData"));
  RegisterClassInfo<TxrSubdetailData, D>(QStringLiteral("TxrSubdetailData"));
  RegisterClassInfo<TxrDataBand4, D>(QStringLiteral("TxrDataBand4"));
  RegisterClassInfo<TxrDataBand5, D>(QStringLiteral("TxrDataBand5"));
  RegisterClassInfo<TxrDataBand6, D>(QStringLiteral("TxrDataBand6"));
  AddBandProps(RegisterClassInfo<TxrHeader, T>(QStringLiteral("TxrHeader")),
               {P::AllowSplit, P::Child, P::KeepChild, P::PrintChildIfInvisible, P::ReprintOnNewPage, P::StartNewPage,
                P::Stretched});
  AddBandProps(RegisterClassInfo<TxrFooter, T>(QStringLiteral("TxrFooter")),
               {P::AllowSplit, P::Child, P::KeepChild, P::PrintChildIfInvisible, P::Stretched});
  AddBandProps(RegisterClassInfo<TxrPageHeader, T>(QStringLiteral("TxrPageHeader")),
               {P::Child, P::PrintChildIfInvisible, P::PrintOnFirstPage, P::Stretched});
  // Of the band classes only this one publishes PrintOnLastPage. In the others the field still
  // exists and keeps its initial true unless code sets it.
  AddBandProps(RegisterClassInfo<TxrPageFooter, T>(QStringLiteral("TxrPageFooter")),
               {P::PrintOnFirstPage, P::PrintOnLastPage});
  AddBandProps(RegisterClassInfo<TxrColumnHeader, T>(QStringLiteral("TxrColumnHeader")), {P::Stretched});
  RegisterClassInfo<TxrColumnFooter, T>(QStringLiteral("TxrColumnFooter"));
  AddBandProps(RegisterClassInfo<TxrGroupHeader, T>(QStringLiteral("TxrGroupHeader")),
               {P::AllowSplit, P::Child, P::Condition, P::KeepChild, P::KeepTogether, P::ReprintOnNewPage,
                P::PrintChildIfInvisible, P::StartNewPage, P::Stretched});
  AddBandProps(RegisterClassInfo<TxrGroupFooter, T>(QStringLiteral("TxrGroupFooter")),
               {P::AllowSplit, P::Child, P::KeepChild, P::PrintChildIfInvisible, P::Stretched});
  AddBandProps(RegisterClassInfo<TxrReportTitle, T>(QStringLiteral("TxrReportTitle")),
               {P::Child, P::KeepChild, P::PrintChildIfInvisible, P::StartNewPage, P::Stretched});
  // The array behind a braced list lives as long as this named variable, so both calls below can
  // read it.
  const std::initializer_list<BandProp> splitting{P::AllowSplit, P::Child, P::KeepChild, P::PrintChildIfInvisible,
                                                  P::StartNewPage, P::Stretched};
  AddBandProps(RegisterClassInfo<TxrReportSummary, T>(QStringLiteral("TxrReportSummary")), splitting);
  AddBandProps(RegisterClassInfo<TxrChild, T>(QStringLiteral("TxrChild")), splitting);
  RegisterClassInfo<TxrOverlay, T>(QStringLiteral("TxrOverlay"));
  RegisterClassInfo<TxrNullBand, T>(QStringLiteral("TxrNullBand"));
  return true;
}();

}  // namespace

// The position in the table is the result, so inserting or reordering names changes the numbers:
// TxrMasterData is 6 and TxrDataBand6 is 11. A TxrNullBand or a plain TxrDataBand matches nothing
// and gives 0, the same as TxrReportTitle. The band must not be null.
int BandKindNumber(const TxrComponent* band) {
  static const char* const kKinds[] = {
      "TxrReportTitle", "TxrReportSummary", "TxrPageHeader",  "TxrPageFooter",   "TxrHeader",      "TxrFooter",
      "TxrMasterData",  "TxrDetailData",    "TxrSubdetailData", "TxrDataBand4", "TxrDataBand5",   "TxrDataBand6",
      "TxrGroupHeader", "TxrGroupFooter",   "TxrChild",       "TxrColumnHeader", "TxrColumnFooter", "TxrOverlay"};
  int number = 0;
  for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
    if (band->InheritsFrom(QString::fromLatin1(kKinds[i]))) number = i;
  return number;
}

TxrBand::TxrBand(TComponent* owner) : TxrReportComponent(owner) {}

// Withdraws the request for notification, so the child keeps no reference to a destroyed band. The
// child itself is not deleted; the band does not own it.
TxrBand::~TxrBand() { SetChild(nullptr); }

// The old child is released before the new one is registered, so setting the same child again
// leaves it registered. Null just detaches.
void TxrBand::SetChild(TxrBand* value) {
  if (child_) child_->RemoveFreeNotification(this);
  child_ = value;
  if (child_) child_->FreeNotification(this);
}

void TxrBand::Notification(TComponent* component, TOperation operation) {
  TxrReportComponent::Notification(component, operation);
  // Clears the pointer directly, since SetChild would first call back into the component being
  // removed.
  if (operation == opRemove && component == child_) child_ = nullptr;
}

// Looks at the direct parent only. Without a parent the answer is false, so a position written
// before the band is attached is kept unsnapped.
bool TxrBand::OnDotMatrixPage() const { return Parent() && Parent()->InheritsFrom(QStringLiteral("TxrDMPPage")); }

void TxrBand::WriteLeft(double value) {
  TxrReportComponent::WriteLeft(OnDotMatrixPage() ? SnapBand(value, kCellWidth) : value);
}

void TxrBand::WriteTop(double value) {
  TxrReportComponent::WriteTop(OnDotMatrixPage() ? SnapBand(value, kCellHeight) : value);
}

// A height of 40 becomes 34, two rows; less than half a row becomes 0.
void TxrBand::WriteHeight(double value) {
  TxrReportComponent::WriteHeight(OnDotMatrixPage() ? SnapBand(value, kCellHeight) : value);
}

QString TxrBand::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obBand")); }

// The row data set gets no owner because the unique_ptr alone deletes it. Its range ends by count,
// and SetRowCount supplies that count.
TxrDataBand::TxrDataBand(TComponent* owner) : TxrBand(owner), rowDataSet_(std::make_unique<TxrUserDataSet>(nullptr)) {
  rowDataSet_->SetRangeEnd(reCount);
}

// Defined here because the header only forward-declares TxrUserDataSet, and the unique_ptr needs
// the full type to delete it.
TxrDataBand::~TxrDataBand() = default;

void TxrDataBand::Notification(TComponent* component, TOperation operation) {
  TxrBand::Notification(component, operation);
  // The base call has dealt with the child band; this lets the binding drop a data set that is
  // going away.
  if (operation == opRemove) binding_.Forget(component);
}

// Both copies of the count must change together: RowCount reads the field, while the engine walks
// the row data set.
void TxrDataBand::SetRowCount(int value) {
  rowCount_ = value;
  rowDataSet_->SetRangeEndCount(value);
}

// With Columns 3, width 200 and gap 10, column 3 stands at 420, and 4 wraps to column 1 at 0. With
// Columns 0 every positive value gives column 1.
void TxrDataBand::SetCurrentColumn(int value) {
  currentColumn_ = value > Columns ? 1 : value;
  // Column 1 begins a new row of columns, so the bottom gathered for the previous row is dropped.
  if (currentColumn_ == 1) ColumnBottom = 0;
  // Replaces whatever left the band had. The virtual call also snaps on a dot-matrix page: 105
  // becomes 105.6, 11 cells.
  WriteLeft((currentColumn_ - 1) * (ColumnWidth + ColumnGap));
}

QString TxrDataBand::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obDataBand")); }
