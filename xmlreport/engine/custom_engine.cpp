// The engine's state scripts read, published under the base class's name.
#include "xmlreport/engine/custom_engine.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/engine/report.h"
#include "xmlreport/prepared/preview_pages.h"

namespace {

// Publishes the engine's state to scripts under the name TxrCustomEngine and implements the small
// operations that need no page building. Registration happens during static initialization, as a
// side effect of setting this constant. The operations only forward to the report and the prepared
// pages handed to the constructor, so both must outlive their use here.
const bool custom_engine_registered = [] {
  using E = TxrCustomEngine;
  // The two start properties pass this type explicitly; the others are registered from their
  // accessors alone.
  const TTypeInfo* dateTime = TypeInfoByName(QStringLiteral("TDateTime"));
  RegisterClassInfo<E, TPersistent>(QStringLiteral("TxrCustomEngine"))
      .Property(QStringLiteral("CurColumn"), Get(&E::CurColumn), Set(&E::CurColumn))
      .Property(QStringLiteral("CurVColumn"), Get(&E::CurVColumn), Set(&E::CurVColumn))
      .Property(QStringLiteral("CurX"), Get(&E::CurX), Set(&E::CurX))
      .Property(QStringLiteral("CurY"), Get(&E::CurY), Set(&E::CurY))
      .Property(QStringLiteral("DoublePass"), &E::DoublePass, nullptr)
      .Property(QStringLiteral("FinalPass"), Get(&E::FinalPass), Set(&E::FinalPass))
      .Property(QStringLiteral("PageHeight"), Get(&E::PageHeight), Set(&E::PageHeight))
      .Property(QStringLiteral("PageWidth"), Get(&E::PageWidth), Set(&E::PageWidth))
      .Property(QStringLiteral("StartDate"), dateTime, Get(&E::StartDate), Set(&E::StartDate))
      .Property(QStringLiteral("StartTime"), dateTime, Get(&E::StartTime), Set(&E::StartTime))
      .Property(QStringLiteral("TotalPages"), Get(&E::TotalPages), Set(&E::TotalPages));
  return true;
}();

}  // namespace

TxrCustomEngine::TxrCustomEngine(TxrReport* report, TxrPreviewPages* pages) : report_(report), pages_(pages) {}

TxrCustomEngine::~TxrCustomEngine() = default;

// Read from the options at each call and registered with a null setter, so scripts can read it but
// not assign it.
bool TxrCustomEngine::DoublePass() const { return report_->EngineOptions()->DoublePass; }

// Sets a flag and nothing more: the record in progress is finished, and RunBands still shows the
// group and data footers before it returns.
void TxrCustomEngine::StopReport() { pages_->Terminated = true; }

void TxrCustomEngine::AddAnchor(const QString& text) { pages_->AddAnchor(text); }

int TxrCustomEngine::GetAnchorPage(const QString& text) const { return pages_->GetAnchorPage(text); }
