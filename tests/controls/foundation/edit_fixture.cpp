// The masked edit tests' form, data and input.
#include "edit_fixture.h"

#include "platform/data/field.h"
#include "platform/ui/core/win_control.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Builds what the masked edit tests share: a form made in the constructor, and a one-row table
// with a data source that come into being on first call. BoundEdit asks for Source, which asks for
// Table, so a test that binds nothing creates no data. The focus helpers run the event loop before
// they return, so the lines after them see the new state.
void CommitInput(QWidget* widget, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(widget, &event);
}

DcEditFixture::DcEditFixture() : form_(std::make_unique<TForm>(nullptr)) {
  form_->SetBounds(0, 0, 400, 400);
  previousBeep_ = SetBeepHandler([this] { ++beeps; });
}

// The form goes first because its edits may still point at the data source, and the source goes
// before the table it reads. The old beep handler returns last, so a beep during the teardown
// still reaches this fixture's counter.
DcEditFixture::~DcEditFixture() {
  form_.reset();
  source_.reset();
  table_.reset();
  SetBeepHandler(previousBeep_);
}

TListTable* DcEditFixture::Table() {
  if (!table_) {
    table_ = std::make_unique<TListTable>(
        std::vector<TestColumn>{{"bm", ftString, 20},
                                {"mc", ftString, 10},
                                {"sl", ftInteger},
                                {"dj", ftFloat},
                                {"rq", ftDate},
                                {"bz", ftMemo}},
        std::vector<TestRow>{{"G01", "笔", 3, 2.5, Variant::FromDate(45000), "备注"}});
    table_->Open();
    table_->FieldByName(QStringLiteral("sl"))->SetDisplayFormat(QStringLiteral("#,##0"));
  }
  return table_.get();
}

TDataSource* DcEditFixture::Source() {
  if (!source_) {
    source_ = std::make_unique<TDataSource>();
    source_->SetDataSet(Table());
  }
  return source_.get();
}

TdcDBEdit* DcEditFixture::BoundEdit(const QString& fieldName) {
  auto* edit = Make<TdcDBEdit>();
  edit->SetDataSource(Source());
  edit->SetDataField(fieldName);
  return edit;
}

void DcEditFixture::Focus(TWinControl* control) {
  if (!form_->Visible()) {
    form_->Show();
    form_->Handle()->activateWindow();
    QApplication::processEvents();
  }
  control->SetFocus();
  QApplication::processEvents();
}

void DcEditFixture::MoveFocusTo(TWinControl* control) {
  control->SetFocus();
  QApplication::processEvents();
}

QWidget* DcEditFixture::WidgetOf(TWinControl* control) {
  return control->Handle();
}
