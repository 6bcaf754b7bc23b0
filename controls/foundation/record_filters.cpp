/*
 * Decides record by record whether the data set shows it: the constructor hooks OnFilterRecord to
 * Accepts, which asks the compiled expression first and the callback second. Changes to either
 * filter go through Refilter, which toggles Filtered so the records are judged again. The callback
 * path also keeps the state for the hourglass and the Escape poll, and Refilter and the destructor
 * both end by putting the cursor back.
 */
#include "controls/foundation/record_filters.h"

#include "controls/foundation/filter_compiler.h"
#include "platform/data/database_error.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {
constexpr int kEscapePollInterval = 100;
constexpr int kCallbackCountLimit = 31999;
}  // namespace

TdcRecordFilters::TdcRecordFilters(TDataSet* dataSet, TCallbackKind kind) : dataSet_(dataSet), kind_(kind) {
  dataSet_->OnFilterRecord = [this](TDataSet*, bool& accept) { accept = Accepts(); };
}

TdcRecordFilters::~TdcRecordFilters() { RestoreCursor(); }

bool TdcRecordFilters::InstallExpression(const QString& text) {
  // A text that fails leaves no expression filter; a constant that does not
  // convert raises after the records were shown unfiltered by it.
  expression_.reset();
  bool compiled = true;
  try {
    const QByteArray buffer = text.isEmpty() ? QByteArray() : CompileFilterExpression(text, dataSet_);
    // Empty text counts as success with no filter; non-empty text that yields an empty buffer
    // counts as a failure.
    compiled = text.isEmpty() || !buffer.isEmpty();
    if (!buffer.isEmpty()) expression_ = std::make_unique<TdcFilterPredicate>(buffer, dataSet_);
  } catch (const EDatabaseError&) {
    compiled = false;  // refused as a filter, as a constant read as a field name is
  } catch (...) {
    Refilter();
    throw;
  }
  Refilter();
  return compiled;
}

// Does not refilter, unlike InstallExpression with an empty text.
void TdcRecordFilters::DropExpression() { expression_.reset(); }

void TdcRecordFilters::SetOnFilter(TdcFilterEvent handler) {
  onFilter_ = std::move(handler);
  Refilter();
}

void TdcRecordFilters::SetOptions(TdcOnFilterOptions options) {
  const bool enabledChanged = options.testFlag(ofoEnabled) != options_.testFlag(ofoEnabled);
  options_ = options;
  // Escape switches the filter off while it runs: the records left pass.
  if (enabledChanged && onFilter_ && !inEscapePoll_) Refilter();
}

// Filtered is also the switch of the data set's own Filter text: it stays on
// when the program turned it on or a Filter text needs it, whatever these
// filters do.
void TdcRecordFilters::Refilter() {
  if (!dataSet_->Active()) return;
  const bool filtering = expression_ || onFilter_;
  // Filtered counts as the program's own unless Refilter switched it on and Filter is blank.
  // Installing an expression with Filtered off sets filteredHere_, so dropping it later leaves
  // Filtered off; had the program turned it on first, it would stay on.
  const bool programFiltered =
      dataSet_->Filtered() && (!filteredHere_ || !dataSet_->Filter().trimmed().isEmpty());
  if (dataSet_->Filtered()) dataSet_->SetFiltered(false);
  if (filtering || programFiltered) dataSet_->SetFiltered(true);
  filteredHere_ = filtering && !programFiltered;
  RestoreCursor();
}

bool TdcRecordFilters::Accepts() {
  // A record the expression rejects never reaches the callback.
  if (expression_ && !expression_->Passes()) return false;
  return CallbackAccepts();
}

bool TdcRecordFilters::CallbackAccepts() {
  const bool withOptions = kind_ == TCallbackKind::WithOptions;
  // A record judged while the handler is still running passes here without calling it again, which
  // stops recursion.
  if (!onFilter_ || inCallback_ || (withOptions && !options_.testFlag(ofoEnabled))) return true;
  bool accept = true;
  inCallback_ = true;
  try {
    onFilter_(dataSet_, accept);
  } catch (...) {
    inCallback_ = false;
    throw;
  }
  inCallback_ = false;
  if (!withOptions) return accept;
  if (options_.testFlag(ofoShowHourGlass) && !hourglassShown_ && !accept) {
    const QCursor* current = QGuiApplication::overrideCursor();
    if (!current || current->shape() != Qt::WaitCursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    hourglassShown_ = true;
  }
  if (options_.testFlag(ofoCancelOnEscape)) {
    // Wrapping to 0 keeps the polls evenly spaced: after the one at 31900, the count reaches 31999
    // and then 0, again 100 calls later.
    callbackCount_ = callbackCount_ >= kCallbackCountLimit ? 0 : callbackCount_ + 1;
    if (callbackCount_ % kEscapePollInterval != 0) return accept;
    inEscapePoll_ = true;
    const bool escaped = EscapePressedDuringFilter(dataSet_);
    inEscapePoll_ = false;
    if (escaped) {
      // Set directly, not through SetOptions, so no Refilter starts in the middle of a pass; the
      // current record keeps its verdict.
      options_.setFlag(ofoEnabled, false);
      if (OnFilterEscape) OnFilterEscape(dataSet_);
    }
  }
  return accept;
}

void TdcRecordFilters::RestoreCursor() {
  if (!hourglassShown_) return;
  hourglassShown_ = false;
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

QString CombineFilterLines(const TStrings* lines) {
  QString combined;
  for (int i = 0; i < lines->Count(); ++i) {
    QString line = (*lines)[i];
    while (line.endsWith(u' ') || line.endsWith(u'\t')) line.chop(1);
    if (line.isEmpty()) continue;
    // Testing combined rather than i keeps leading blank lines from producing a stray AND: "",
    // "A=1", "B=2" gives "A=1 AND (B=2)".
    combined += combined.isEmpty() ? line : QStringLiteral(" AND (") + line + u')';
  }
  return combined;
}

const TTypeInfo* FilterOptionsType() {
  // The static makes the registration run once, on the first call.
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TdcOnFilterOptions"),
      RegisterEnumType(QStringLiteral("TdcOnFilterOption"), {"ofoEnabled", "ofoShowHourGlass", "ofoCancelOnEscape"}));
  return type;
}
