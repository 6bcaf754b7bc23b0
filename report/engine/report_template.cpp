/*
 * Keeps a report's pages and runs the template-level work on them: object lookup, expression
 * display, and loading or saving with failures shown to the user. The page list owns its pages, so
 * pointers from lookups last only as long as the page does. Expression display and page
 * preparation both work through the shared run state. File loading passes its stream work as a
 * callable to one routine that turns the exceptions it knows into message boxes and a success
 * flag, and the file name changes only once that flag is true.
 */
#include "report/engine/report_template.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/user_file.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/engine/display_format.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/objects/memo_view.h"
#include "report/printing/report_printer.h"
#include "report/stream/template_error.h"

#include <QtCore/QFileInfo>

TbrPages::TbrPages() = default;
TbrPages::~TbrPages() = default;

TbrPage* TbrPages::FindPage(const QString& name) const {
  for (const auto& page : pages_)
    if (page->Name.compare(name, Qt::CaseInsensitive) == 0) return page.get();
  return nullptr;
}

void TbrPages::Clear() { pages_.clear(); }

int TbrPages::Add() {
  const TbrPrinter& printer = ReportPrinter();
  pages_.push_back(std::make_unique<TbrPage>(RunState().NewPageDefaultPaper, printer.PaperWidth(),
                                             printer.PaperHeight(), -1, 0));
  return Count() - 1;
}

void TbrPages::Delete(int index) { pages_.erase(pages_.begin() + index); }

int TbrPages::Adopt(std::unique_ptr<TbrPage> page) {
  // The list takes ownership here, and the page's index is the old count.
  pages_.push_back(std::move(page));
  return Count() - 1;
}

std::unique_ptr<TbrPage> TbrPages::Release(int index) {
  // An index out of range throws here, before anything is changed. The move leaves a null entry,
  // which the erase removes at once so that loops over the pages never meet it.
  auto page = std::move(pages_.at(index));
  pages_.erase(pages_.begin() + index);
  return page;
}

void TbrPages::Move(int from, int to) {
  auto page = std::move(pages_.at(from));
  pages_.erase(pages_.begin() + from);
  // The target index counts positions after the removal, so the page ends up exactly at it: with A
  // B C D, moving 0 to 2 leaves B C D and then gives B C A D.
  pages_.insert(pages_.begin() + to, std::move(page));
}

void TbrPages::PrepareAlignedObjects() {
  TbrRunState& state = RunState();
  // Drawing needs each page to be current in turn, so the caller's current page is kept here and
  // put back after the loop.
  TbrPage* const current = state.CurrentPage;
  for (const auto& page : pages_) {
    state.CurrentPage = page.get();
    for (int i = 0; i < page->Count(); ++i)
      if (page->Object(i)->BandAlign != baNone) page->Object(i)->Draw(MeasuringCanvas());
  }
  state.CurrentPage = current;
}

TbrReportTemplate::TbrReportTemplate() : FileName(LoadLocalizedString(brstr::Untitled)) {}
TbrReportTemplate::~TbrReportTemplate() {
  // The run state must not point at a report that is gone.
  TbrRunState& state = RunState();
  if (state.CurrentReport == this) state.CurrentReport = nullptr;
  if (state.RunningReport == this) state.RunningReport = nullptr;
}

void TbrReportTemplate::Clear() {
  pages_.Clear();
  Dictionary.Clear();
  DoublePass = false;
}

TbrView* TbrReportTemplate::FindObject(const QString& name) const {
  for (int i = 0; i < pages_.Count(); ++i)
    if (TbrView* object = pages_.GetPage(i)->FindObject(name)) return object;
  return nullptr;
}

void TbrReportTemplate::NotifyBeforePrint(TbrView&) {}
void TbrReportTemplate::RunObjectScript(TbrView&) {}

void TbrReportTemplate::ExportObject(TbrView&) {}
void TbrReportTemplate::ExportText(const TRect&, int, int, const QString&, std::uint16_t, TbrView&) {}

Variant TbrReportTemplate::CalculateExpression(const QString& expression) {
  return ExpressionParser().Evaluate(expression);
}

void TbrReportTemplate::SelectPrinter(const QString& printerName) {
  TbrPrinter& printer = ReportPrinter();
  const int index = printer.Printers().indexOf(printerName);
  // A stored printer name that is not in the list leaves the present selection alone.
  if (index >= 0) printer.SetPrinterIndex(index);
}

QString TbrReportTemplate::GetExpressionText(const QString& expression, TbrView& view) {
  TbrRunState& state = RunState();
  state.EvaluatingVariable.clear();
  // The object's own format is the starting point; splitting the expression may replace it with an
  // inline one.
  TbrDisplayFormat format{view.FormatCode, view.FormatString};
  const QString bare = SplitInlineFormat(expression, format);
  state.CurrentExpression = bare;
  state.CurrentValue = CalculateExpression(bare);
  // Text values skip the comparison, so a string "0" stays visible while a numeric 0 becomes an
  // empty string.
  if ((view.Flags & mfHideZeros) && view.TypeCode == brtype::Memo && !VarIsStr(state.CurrentValue)) {
    try {
      if (VarCompareValue(state.CurrentValue, Variant(0)) == vrEqual) state.CurrentValue = QString();
    } catch (const Exception&) {
      // a value that cannot be compared with 0 is shown as it is
    }
  }
  // The expression has been evaluated by now even in the prescan, because that evaluation is what
  // registers aggregates; only the text is withheld.
  return state.PrescanMode ? QString() : FormatValue(state.CurrentValue, format);
}

bool TbrReportTemplate::LoadFromFile(const QString& fileName, TLoadPurpose purpose) {
  if (!QFileInfo::exists(fileName)) return false;
  const bool toEdit = purpose == TLoadPurpose::Edit;
  if (!LoadShowingFailure(
          [&] {
            TFileStream stream(fileName, fmOpenRead);
            // Thrown inside the callable so that it ends in the same message box as an unreadable
            // template.
            if (toEdit && stream.Size() == 0) throw EbrTemplateError(QStringLiteral("The file is empty"));
            LoadFromStream(stream);
          },
          toEdit ? fileName : QString()))
    return false;
  FileName = fileName;
  return true;
}

bool TbrReportTemplate::LoadShowingFailure(const std::function<void()>& load, const QString& fileName) {
  const auto showError = [](const QString& text) {
    Application->MessageBox(text, LoadLocalizedString(brstr::Error), MB_OK | MB_ICONERROR);
  };
  try {
    load();
  } catch (const EClassNotFound& missing) {
    // Control falls through to the final return of true, since the other objects did load; the
    // caller then adopts the file name.
    showError(missing.Message());
  } catch (const EbrTemplateError&) {
    const QString unsupported = LoadLocalizedString(brstr::UnsupportedTemplate);
    showError(fileName.isEmpty() ? unsupported : FileReadFailureText(fileName, unsupported));
    return false;
  } catch (const EUserFileRefused& refused) {
    showError(refused.Message());
    return false;
  }
  return true;
}

void TbrReportTemplate::SaveToFile(const QString& fileName) {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}
