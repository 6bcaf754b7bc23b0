// The report designer as the application opens it, on an X server with a
// window manager: the report centre (报表设置) is modal, and its 修改报表
// opens the designer modally over it. The designer's tool windows belong to
// its session: the object inspector and the field list take the pointer and
// the keyboard, and the window manager keeps them over the designer. Its
// preview builds the template with what the print buttons give it.
#include "app_fixture.h"
#include "pointer.h"

#include "app/login/current_session.h"
#include "app/data_module/data_module.h"
#include "app/reports/report_centre_form.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/font_dialog.h"
#include "report/designer/designer_contract.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/designer_windows.h"
#include "report/designer/field_windows.h"
#include "report/designer/inspector.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/format_form.h"
#include "report/windows/preview_form.h"
#include "report/windows/progress_form.h"
#include "tests/support/c_locale_tool.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QChar>
#include <QtCore/QStringList>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtGui/QIntValidator>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

template <class Component>
Component* Owned(TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* component = dynamic_cast<Component*>(owner->Components(i))) return component;
  return nullptr;
}

// The window shows where the window manager put it: its place unchanged
// once the program has heard all the window manager did before it answered
// a question (it answers in order).
bool Settled(TCustomForm* window) {
  if (!window || !window->Visible() || !window->Handle()->windowHandle() || !window->Handle()->windowHandle()->isExposed())
    return false;
  const QPoint before = window->Handle()->mapToGlobal(QPoint());
  InputTaken();
  return window->Handle()->mapToGlobal(QPoint()) == before;
}

// The windows as the window manager stacks them, bottom first.
std::vector<WId> StackingOrder() {
  QProcess xprop;
  RunInCLocale(xprop);
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  EXPECT_TRUE(xprop.waitForFinished()) << "xprop did not answer";
  std::vector<WId> order;
  const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
  for (const QRegularExpressionMatch& id : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(answer))
    order.push_back(static_cast<WId>(id.captured().toULongLong(nullptr, 16)));
  return order;
}

// The window's place in the stacking order; -1 when the manager does not list it.
int StackingPlace(const std::vector<WId>& order, TCustomForm* form) {
  const auto found = std::find(order.begin(), order.end(), form->Handle()->winId());
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

// The object of the designer's page whose text is that.
TbrView* ObjectWithText(TbrDesignerForm& designer, const QString& text) {
  TbrPage& page = *designer.CurPage();
  for (int i = 0; i < page.Count(); ++i)
    if (page.Object(i)->Memo->Text().trimmed() == text) return page.Object(i);
  return nullptr;
}

// A click on the inspector's row of that property, then on its value edit.
void ClickRowValue(TbrInspForm* inspector, const QString& property) {
  int row = -1;
  for (int i = 0; i < inspector->RowCount(); ++i)
    if (inspector->RowName(i) == property) row = i;
  ASSERT_GE(row, 0) << "no row " << property.toStdString();
  auto* rows = dynamic_cast<TWinControl*>(inspector->ValueEdit()->Parent());
  const int top = row * inspector->RowHeight();
  // A row below the box's bottom is scrolled into sight first, as the user
  // drags the scroll bar; the rows' window moves up with it.
  auto* box = qobject_cast<QScrollArea*>(rows->Parent()->Handle());
  ASSERT_NE(box, nullptr);
  box->ensureVisible(0, top + inspector->RowHeight() / 2, 0, inspector->RowHeight());
  PointerClick(WindowCentreOf(rows, TRect{5, top, inspector->SplitPosition() - 2, top + inspector->RowHeight()}));
  ASSERT_TRUE(WaitFor([&] { return inspector->CurrentRow() == row; })) << "the click on the row was lost";
  PointerClick(WindowCentreOf(inspector->ValueEdit(), inspector->ValueEdit()->ClientRect()));
}

// The font dialog shown, once it has the input; null for another window.
TFontDialogForm* ActiveFontDialog(TCustomForm* shown) {
  auto* dialog = dynamic_cast<TFontDialogForm*>(shown);
  return dialog && WaitFor([dialog] { return dialog->Handle()->isActiveWindow(); }) ? dialog : nullptr;
}

// The text object "[gycs]" of the designer's page once the inspector shows;
// null when either is missing.
TbrMemoView* SupplierOnceTheInspectorShows(TbrDesignerForm& designer) {
  auto* inspector = Owned<TbrInspForm>(&designer);
  if (!WaitFor([inspector] { return Settled(inspector); })) return nullptr;
  return dynamic_cast<TbrMemoView*>(ObjectWithText(designer, QStringLiteral("[gycs]")));
}

// Opens the font dialog of a text object from the inspector's Font row.
void OpenFontDialogOf(TbrDesignerForm& designer, TbrMemoView* object) {
  designer.SelectObject(object->Name);
  ClickRowValue(Owned<TbrInspForm>(&designer), QStringLiteral("Font"));
  KeyboardKeys({QStringLiteral("Return")});
}

class DesignerFromReportCentre : public AppFixture {
protected:
  DesignerFromReportCentre() {
    RegisterDesignerForm();
    InstallDesignerWindows();
  }
  ~DesignerFromReportCentre() override { DesignerClass() = {}; }

  // Opens the report centre's template of that name in the designer with
  // the mouse, and runs steps once the designer shows;
  // the designer then closes without saving.
  void InDesigner(const QString& reportName, const std::function<void(TbrDesignerForm& designer)>& steps) {
    Tfrm_repcenter centre(nullptr);
    bool designed = false;
    sink.OnMessageBox = [](const TMessageBoxCall&) { return mrNo; };  // the template file stays as built
    sink.OnModal = [&](TCustomForm* shown) {
      if (shown == &centre) {
        ASSERT_TRUE(WaitFor([&] { return centre.Handle()->isActiveWindow(); }));
        TDataSet* reports = data->repcent;
        for (reports->First(); !reports->Eof(); reports->Next())
          if (reports->FieldByName(QStringLiteral("repmc"))->AsString() == reportName) break;
        ASSERT_FALSE(reports->Eof()) << "no report " << reportName.toStdString();
        PointerClick(CentreOf(centre.fsedit));
        EXPECT_TRUE(WaitFor([&] { return designed; })) << "修改报表 opened no designer";
        return;
      }
      auto* designer = dynamic_cast<TbrDesignerForm*>(shown);
      if (!designer) {
        if (OtherWindow) OtherWindow(shown);
        return;  // the designer's own modal windows close unless handled
      }
      designed = true;
      // The window manager activates the tool windows shown after it.
      if (WaitFor([designer] { return designer->Handle()->windowHandle()->isExposed(); }))
        steps(*designer);
      else
        ADD_FAILURE() << "the designer never showed";
    };
    centre.ShowModal();
    sink.OnModal = nullptr;
    sink.OnMessageBox = nullptr;
  }

  // Handles the modal windows the designer opens.
  std::function<void(TCustomForm* shown)> OtherWindow;
};

TEST_F(DesignerFromReportCentre, TheInspectorEditsAPropertyWithTheMouseAndTheKeys) {
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    auto* inspector = Owned<TbrInspForm>(&designer);
    ASSERT_TRUE(WaitFor([inspector] { return Settled(inspector); })) << "the inspector does not show";
    designer.SelectObject(QStringLiteral("Memo2"));
    SaveScreen(QStringLiteral("designer-inspector"));
    ClickRowValue(inspector, QStringLiteral("Name"));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("N"), QStringLiteral("o"), QStringLiteral("t"),
                  QStringLiteral("e"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitFor([] { return RunState().CurrentReport->FindObject(QStringLiteral("Note")) != nullptr; }))
        << "typed into the value edit: " << inspector->ValueEdit()->Text().toStdString();

    // The object combo's list chooses the next object.
    TComboBox* objects = Owned<TComboBox>(inspector);
    PointerClick(CentreOf(objects));
    ASSERT_TRUE(WaitFor([objects] { return objects->DroppedDown(); })) << "the object combo did not open";
    KeyboardKeys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitFor([inspector] { return inspector->InspectedObjectName != QStringLiteral("Note"); }))
        << "the object combo chose nothing";
  });
}

// A text typed with the keys that is no number of the row is refused once,
// naming the property and the text; the object keeps its place.
TEST_F(DesignerFromReportCentre, TheInspectorRefusesATypedTextThatIsNoNumberOnce) {
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    auto* inspector = Owned<TbrInspForm>(&designer);
    ASSERT_TRUE(WaitFor([inspector] { return Settled(inspector); })) << "the inspector does not show";
    designer.SelectObject(QStringLiteral("Memo2"));
    const TbrView* memo = designer.CurPage()->FindObject(QStringLiteral("Memo2"));
    ASSERT_NE(memo, nullptr);
    const int left = memo->Left;
    struct Case { const char* text; QStringList keys; } cases[] = {
        {"abc", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"1..2", {QStringLiteral("1"), QStringLiteral("period"), QStringLiteral("period"), QStringLiteral("2")}},
        {"", {QStringLiteral("BackSpace")}},
    };
    for (const Case& c : cases) {
      sink.Calls.clear();
      ClickRowValue(inspector, QStringLiteral("Left"));
      KeyboardKeys(QStringList{QStringLiteral("ctrl+a")} + c.keys + QStringList{QStringLiteral("Return")});
      EXPECT_TRUE(WaitFor([&] { return !sink.Calls.empty(); })) << "no refusal of " << c.text;
      InputTaken();
      ASSERT_EQ(sink.Calls.size(), 1u) << c.text;
      EXPECT_TRUE(sink.Calls[0].Text.contains(QStringLiteral("Left的值“%1”").arg(QString::fromLatin1(c.text))))
          << sink.Calls[0].Text.toStdString();
      EXPECT_EQ(memo->Left, left) << c.text;
    }
  });
}

// The font dialog from the inspector's Font row starts from the text
// object's own style and face name, as font lists offer it; a size changed
// in it changes the size alone.
TEST_F(DesignerFromReportCentre, TheInspectorsFontDialogChangesOnlyWhatWasChangedInIt) {
  bool accepted = false;
  QString preselected, listedFace;
  QStringList derivedShown;
  OtherWindow = [&](TCustomForm* shown) {
    TFontDialogForm* dialog = ActiveFontDialog(shown);
    ASSERT_NE(dialog, nullptr) << "no font dialog took the input";
    QFontDialog* fonts = dialog->FontWidget();
    preselected = QFontDatabase::styleString(fonts->currentFont());
    if (dialog->FaceNames() && dialog->FaceNames()->currentItem()) listedFace = dialog->FaceNames()->currentItem()->text();
    for (QListView* list : fonts->findChildren<QListView*>())
      for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString().startsWith(QStringLiteral("Velmora")))
          derivedShown << list->model()->index(row, 0).data().toString();
    QLineEdit* size = nullptr;
    for (QLineEdit* edit : fonts->findChildren<QLineEdit*>())
      if (qobject_cast<const QIntValidator*>(edit->validator())) size = edit;
    ASSERT_NE(size, nullptr) << "the dialog has no size box";
    PointerClick(size->mapToGlobal(size->rect().center()));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("4")});
    QPushButton* ok = dialog->Body()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    PointerClick(ok->mapToGlobal(ok->rect().center()));
    accepted = WaitFor([dialog] { return dialog->ModalResult() == mrOk; });
  };
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    TbrMemoView* supplier = SupplierOnceTheInspectorShows(designer);
    ASSERT_TRUE(supplier && supplier->Font().Style() == TFontStyles()) << "a regular text";
    OpenFontDialogOf(designer, supplier);
    ASSERT_TRUE(WaitFor([&] { return accepted; })) << "the font dialog was not accepted";
    EXPECT_EQ(supplier->Font().Size(), 14);
    EXPECT_EQ(supplier->Font().Style(), TFontStyles()) << "the dialog showed " << preselected.toStdString();
    EXPECT_EQ(listedFace, supplier->Font().Name()) << "the face list shows the text object's face by its name";
    EXPECT_TRUE(derivedShown.isEmpty()) << derivedShown.join(u',').toStdString();
  });
}

// The font dialog takes the keys from its first moment, as every dialog
// does: its face list has the focus, Down picks the next face, and Escape
// closes it, also after a click on its title bar.
TEST_F(DesignerFromReportCentre, TheFontDialogsFaceListTakesTheFirstKey) {
  bool cancelled = false;
  OtherWindow = [&](TCustomForm* shown) {
    TFontDialogForm* dialog = ActiveFontDialog(shown);
    ASSERT_NE(dialog, nullptr) << "no font dialog took the input";
    QListWidget* names = dialog->FaceNames();
    ASSERT_NE(names, nullptr) << "the dialog offers no names";
    EXPECT_TRUE(WaitFor([names] { return QApplication::focusWidget() == names; }))
        << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    const int row = names->currentRow();
    ASSERT_LT(row + 1, names->count());
    KeyboardKeys({QStringLiteral("Down")});
    EXPECT_TRUE(WaitFor([names, row] { return names->currentRow() == row + 1; })) << "Down did not reach the list";
    // The title bar lies above the window's client area.
    PointerClick(dialog->Handle()->mapToGlobal(QPoint(dialog->Handle()->width() / 2, -8)));
    KeyboardKeys({QStringLiteral("Escape")});
    cancelled = WaitFor([dialog] { return dialog->ModalResult() == mrCancel; });
    if (!cancelled) dialog->Cancel();
  };
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    TbrMemoView* supplier = SupplierOnceTheInspectorShows(designer);
    ASSERT_NE(supplier, nullptr) << "no inspector or no [gycs]";
    const QString face = supplier->Font().Name();
    OpenFontDialogOf(designer, supplier);
    ASSERT_TRUE(WaitFor([&] { return cancelled; })) << "Escape did not close the font dialog";
    EXPECT_EQ(supplier->Font().Name(), face);
  });
}

// A face picked with the pointer in the font dialog's list of offered names
// is the face the text object keeps, by that name; its size stays.
TEST_F(DesignerFromReportCentre, AFacePickedInTheFontDialogIsStoredByItsOfferedName) {
  bool accepted = false;
  OtherWindow = [&](TCustomForm* shown) {
    TFontDialogForm* dialog = ActiveFontDialog(shown);
    ASSERT_NE(dialog, nullptr) << "no font dialog took the input";
    QListWidget* names = dialog->FaceNames();
    ASSERT_NE(names, nullptr) << "the dialog offers no names";
    const QList<QListWidgetItem*> found = names->findItems(QStringLiteral("黑体"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << "黑体 is not offered";
    names->scrollToItem(found.first());
    InputTaken();  // the list shows the item where the click goes
    PointerClick(names->viewport()->mapToGlobal(names->visualItemRect(found.first()).center()));
    const QListWidgetItem* wanted = found.first();
    ASSERT_TRUE(WaitFor([names, wanted] { return names->currentItem() == wanted; }));
    QPushButton* ok = dialog->Body()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    PointerClick(ok->mapToGlobal(ok->rect().center()));
    accepted = WaitFor([dialog] { return dialog->ModalResult() == mrOk; });
  };
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    TbrMemoView* supplier = SupplierOnceTheInspectorShows(designer);
    ASSERT_NE(supplier, nullptr) << "no inspector or no [gycs]";
    ASSERT_NE(supplier->Font().Name(), QStringLiteral("黑体"));
    const int size = supplier->Font().Size();
    OpenFontDialogOf(designer, supplier);
    ASSERT_TRUE(WaitFor([&] { return accepted; })) << "the font dialog was not accepted";
    EXPECT_EQ(supplier->Font().Name(), QStringLiteral("黑体"));
    EXPECT_EQ(supplier->Font().Size(), size);
  });
}

// The display-format editor opened from the inspector and accepted with a
// click, untouched: no undo step, no change mark, the format as it was.
TEST_F(DesignerFromReportCentre, TheDisplayFormatEditorsUntouchedOkChangesNothing) {
  bool accepted = false;
  OtherWindow = [&](TCustomForm* shown) {
    auto* editor = dynamic_cast<TbrFmtForm*>(shown);
    ASSERT_NE(editor, nullptr) << "no display-format editor opened";
    ASSERT_TRUE(WaitFor([editor] { return editor->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(editor->Button1));
    accepted = WaitFor([editor] { return editor->ModalResult() == mrOk; });
  };
  InDesigner(QStringLiteral("入库单据一览表"), [&](TbrDesignerForm& designer) {
    auto* inspector = Owned<TbrInspForm>(&designer);
    ASSERT_TRUE(WaitFor([inspector] { return Settled(inspector); })) << "the inspector does not show";
    TbrView* number = ObjectWithText(designer, QStringLiteral("[djbh]"));
    ASSERT_NE(number, nullptr);
    const std::int32_t code = number->FormatCode;
    const QString pattern = number->FormatString;
    designer.SelectObject(number->Name);
    ClickRowValue(inspector, QStringLiteral("DisplayFormat"));
    KeyboardKeys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return accepted; })) << "the editor was not accepted";
    InputTaken();
    EXPECT_EQ(designer.History().UndoCount(), 0);
    EXPECT_FALSE(designer.GetModified());
    EXPECT_EQ(number->FormatCode, code);
    EXPECT_EQ(number->FormatString, pattern);
  });
}

TEST_F(DesignerFromReportCentre, TheToolWindowsStayOverTheDesignerAfterAClickOnThePage) {
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    auto* inspector = Owned<TbrInspForm>(&designer);
    TbrInsFieldsForm* fields = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      fields = Owned<TbrInsFieldsForm>(&designer);
      return Settled(inspector) && Settled(fields);
    })) << "the tool windows do not show";
    // A text object of the page that no tool window covers.
    QWidget* page = designer.PageView()->Handle();
    QPoint click;
    TbrPage& objects = *designer.CurPage();
    for (int i = 0; i < objects.Count() && click.isNull(); ++i) {
      const TbrView* o = objects.Object(i);
      const QPoint centre = page->mapToGlobal(QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2));
      if (!dynamic_cast<const TbrBandView*>(o) && QApplication::topLevelAt(centre) == designer.Handle()) click = centre;
    }
    ASSERT_FALSE(click.isNull()) << "the tool windows cover the page";
    PointerClick(click);
    InputTaken();
    SaveScreen(QStringLiteral("designer-tool-windows"));
    const std::vector<WId> order = StackingOrder();
    const int under = StackingPlace(order, &designer);
    ASSERT_GE(under, 0) << "the window manager lists no designer";
    EXPECT_GT(StackingPlace(order, inspector), under) << "the inspector fell behind the designer";
    EXPECT_GT(StackingPlace(order, fields), under) << "the field list fell behind the designer";
  });
}

// A plain arrow selects the object straight above or below, not one that
// only touches the selection's side nearer by.
TEST_F(DesignerFromReportCentre, PlainUpAndDownSelectTheObjectStraightAboveOrBelow) {
  struct Case {
    const char16_t* report;
    const char16_t* from;
    const char* key;
    const char16_t* to;
  };
  const Case cases[] = {
      {u"货品资料一览表", u"[hptm]", "Up", u"货品条码"},
      {u"货品资料一览表", u"参考入库价", "Down", u"[ckrkj]"},
      {u"入库单据明细表", u"[sfzk]", "Down", u"数量"},
  };
  for (const char16_t* report : {u"货品资料一览表", u"入库单据明细表"})
    InDesigner(QString::fromUtf16(report), [&](TbrDesignerForm& designer) {
      QWidget* window = designer.Handle();
      PointerClick(window->mapToGlobal(QPoint(window->width() - 20, window->height() - 8)));  // the status bar
      ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
      for (const Case& c : cases) {
        if (QString::fromUtf16(c.report) != QString::fromUtf16(report)) continue;
        TbrView* from = ObjectWithText(designer, QString::fromUtf16(c.from));
        TbrView* to = ObjectWithText(designer, QString::fromUtf16(c.to));
        ASSERT_TRUE(from && to) << QString::fromUtf16(c.from).toStdString();
        designer.SelectObject(from->Name);
        KeyboardKeys({QString::fromLatin1(c.key)});
        EXPECT_TRUE(WaitFor([&] { return designer.Workspace().Selection() == std::vector<TbrView*>{to}; }))
            << QString::fromUtf16(c.from).toStdString() << " " << c.key << " selected "
            << (designer.Workspace().Selection().empty() ? std::string("nothing")
                                                          : designer.Workspace().Selection().front()->Memo->Text().toStdString());
      }
    });
}

TEST_F(DesignerFromReportCentre, TheFieldListPicksAFieldWithTheMouse) {
  InDesigner(QStringLiteral("入库单据明细表"), [&](TbrDesignerForm& designer) {
    TbrInsFieldsForm* fields = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      fields = Owned<TbrInsFieldsForm>(&designer);
      return Settled(fields);
    })) << "the field list does not show";
    ASSERT_GT(fields->DatasetsLB->Items()->Count(), 1) << "the field list offers no data sets";
    // Another data set and back to the first, whose fields are open.
    for (const int set : {1, 0}) {
      PointerClick(CentreOf(fields->DatasetsLB, fields->DatasetsLB->ItemRect(set)));
      ASSERT_TRUE(WaitFor([&] { return fields->DatasetsLB->ItemIndex() == set; })) << "the click on the data set was lost";
    }
    ASSERT_GT(fields->FieldsLB->Items()->Count(), 1);
    SaveScreen(QStringLiteral("designer-field-list"));
    PointerClick(CentreOf(fields->FieldsLB, fields->FieldsLB->ItemRect(1)));
    ASSERT_TRUE(WaitFor([&] { return fields->FieldsLB->ItemIndex() == 1; })) << "the click on the field was lost";
    EXPECT_TRUE(fields->DraggedField().endsWith(fields->FieldsLB->Items()->Get(1) + QLatin1Char('"')))
        << fields->DraggedField().toStdString();
  });
}

// The goods list's heading shows the organisation's name, the report
// variable "dwmc" that the print buttons set.
TEST_F(DesignerFromReportCentre, ThePreviewBuildsTheTemplateWithThePrintVariables) {
  CurrentSession.host = QStringLiteral("华北分公司");
  QStringList firstPageTexts;
  OtherWindow = [&](TCustomForm* shown) {
    if (auto* progress = dynamic_cast<TbrProgressForm*>(shown)) {  // the build runs in it
      WaitFor([progress] { return progress->ModalResult() != mrNone; });
      return;
    }
    auto* preview = dynamic_cast<TbrPreviewForm*>(shown);
    ASSERT_NE(preview, nullptr) << "no preview opened";
    ASSERT_TRUE(preview->Pages() && preview->Pages()->Count() > 0);
    TbrPage& page = preview->Pages()->ObjectsToPage(0);
    for (int i = 0; i < page.Count(); ++i) firstPageTexts << page.Object(i)->Memo->Text().remove(QChar(1)).trimmed();
    SaveScreen(QStringLiteral("designer-preview"));
  };
  InDesigner(QStringLiteral("货品资料一览表"), [&](TbrDesignerForm& designer) {
    QWidget* window = designer.Handle();
    PointerClick(window->mapToGlobal(QPoint(window->width() - 20, window->height() - 8)));  // the status bar
    ASSERT_TRUE(WaitFor([&] { return designer.Handle()->isActiveWindow(); }));
    KeyboardKeys({QStringLiteral("ctrl+p")});
    EXPECT_TRUE(WaitFor([&] { return !firstPageTexts.isEmpty(); })) << "Ctrl+P showed no preview";
    // Back from the preview the inspector shows the page's own margins.
    auto* inspector = Owned<TbrInspForm>(&designer);
    const auto row = [inspector](const char* name) {
      for (int i = 0; i < inspector->RowCount(); ++i)
        if (inspector->RowName(i) == QLatin1String(name)) return inspector->RowText(i);
      return QString();
    };
    const TbrPage& page = *designer.CurPage();
    EXPECT_TRUE(WaitFor([&] {
      return row("BottomMargin") == QString::number(page.MarginBottom) &&
             row("RightMargin") == QString::number(page.MarginRight);
    })) << row("BottomMargin").toStdString() << " " << row("RightMargin").toStdString();
  });
  for (const TMessageBoxCall& call : sink.Calls) ADD_FAILURE() << "a message: " << call.Text.toStdString();
  EXPECT_TRUE(firstPageTexts.contains(QStringLiteral("华北分公司"))) << firstPageTexts.join(u'|').toStdString();
}

}  // namespace
