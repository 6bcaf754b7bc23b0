#include "report/designer/designer_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/designer/designer_page.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/objects/view.h"

#include <QtCore/QSaveFile>

namespace {

constexpr Word KeyZ = 'Z';
constexpr Word KeyY = 'Y';

}  // namespace

TbrDesignerForm::TbrDesignerForm(std::uint8_t templateMode)
    : TbrReportDesigner(templateMode), report_(RunState().CurrentReport) {
  if (!report_) throw EInvalidOperation(QStringLiteral("No report to design"));
  if (report_->Pages().Count() == 0) report_->Pages().Add();
  SetCaption(QStringLiteral("报表设计器"));
  SetKeyPreview(true);
  SetClientWidth(900);
  SetClientHeight(700);
  pageView_ = new TbrDesignerPage(this, *this);
  pageView_->SetParent(this);
  state_.BeforeEdit = [this](const std::vector<TbrView*>& objects) {
    history_.Record(TbrUndoKind::Edit, curPage_, objects, *CurPage());
    modified_ = true;
  };
  OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  SetCurPage(0);
  DoCreate();
}

TbrDesignerForm::~TbrDesignerForm() = default;

TbrPage* TbrDesignerForm::CurPage() const {
  return curPage_ < report_->Pages().Count() ? report_->Pages().GetPage(curPage_) : nullptr;
}

void TbrDesignerForm::SetCurPage(int index) {
  state_.ClearSelection();
  curPage_ = std::clamp(index, 0, report_->Pages().Count() - 1);
  state_.SetPage(CurPage());
  RunState().CurrentPage = CurPage();
  Layout();
}

void TbrDesignerForm::Layout() {
  const TbrPage* page = CurPage();
  pageView_->SetBounds(10, 10, page->PageWidthPixels(), page->PageHeightPixels());
  pageView_->Invalidate();
}

void TbrDesignerForm::BeforeChange() {
  history_.Record(TbrUndoKind::Edit, curPage_, state_.Selection(), *CurPage());
  modified_ = true;
}

void TbrDesignerForm::AfterChange() { RedrawPage(); }

void TbrDesignerForm::RedrawPage() { pageView_->Invalidate(); }

void TbrDesignerForm::SelectObject(const QString& name) {
  if (name.startsWith(QStringLiteral("Page"), Qt::CaseInsensitive)) {
    bool ok = false;
    const int number = name.mid(4).toInt(&ok);
    if (!ok || number < 1 || number > report_->Pages().Count())
      throw EConvertError(QStringLiteral("'%1' is not a page of the report").arg(name));
    SetCurPage(number - 1);
    return;
  }
  state_.Select(CurPage()->FindObject(name));
  RedrawPage();
}

void TbrDesignerForm::Undo() {
  if (history_.Undo(curPage_, *CurPage())) modified_ = true;
  state_.ClearSelection();
  RedrawPage();
}

void TbrDesignerForm::Redo() {
  if (history_.Redo(curPage_, *CurPage())) modified_ = true;
  state_.ClearSelection();
  RedrawPage();
}

void TbrDesignerForm::DeleteSelection() {
  std::vector<TbrView*> doomed;
  for (TbrView* object : state_.Selection())
    if (!(object->Restrictions & rfDontDelete)) doomed.push_back(object);
  if (doomed.empty()) return;
  TbrPage& page = *CurPage();
  history_.Record(TbrUndoKind::Delete, curPage_, doomed, page);
  for (TbrView* object : doomed) page.Delete(page.FindObjectByID(object->ID));
  modified_ = true;
  RedrawPage();
}

bool TbrDesignerForm::SaveReport(const QString& fileName) {
  TMemoryStream stream;
  report_->SaveToStream(stream);
  QSaveFile file(fileName);
  const bool saved = file.open(QIODevice::WriteOnly) && file.write(stream.Bytes()) == stream.Size() && file.commit();
  if (!saved) {
    ShowMessage(QStringLiteral("不能保存文件 %1：%2").arg(fileName, file.errorString()));
    return false;
  }
  report_->FileName = fileName;
  modified_ = false;
  return true;
}

bool TbrDesignerForm::OpenReport(const QString& fileName) {
  if (!report_->LoadFromFile(fileName)) return false;
  if (report_->Pages().Count() == 0) report_->Pages().Add();
  history_.Clear();
  modified_ = false;
  SetCurPage(0);
  return true;
}

void TbrDesignerForm::FormKeyDown(Word& key, TShiftState shift) {
  const bool ctrl = shift & ssCtrl;
  int dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    case VK_DELETE: DeleteSelection(); key = 0; return;
    case KeyZ: if (ctrl) { Undo(); key = 0; } return;
    case KeyY: if (ctrl) { Redo(); key = 0; } return;
    default: return;
  }
  state_.NudgeSelection(dx, dy, shift & ssShift);
  key = 0;
  RedrawPage();
}
