// Every window with a field checked on leaving or at its 保存, on an X server
// with a window manager, opened as the main window opens it: the field holds
// a value it refuses, then one press on each kind of control the window has
// (each grid's scroll-bar arrows, page area, thumb and body, a button, a "…"
// button, a drop-down, a picker, a check box, the tool bar, a menu...). Each
// press gives at most one box, the refusal, and the box can be left: the
// field still shows what was typed, and one checked on leaving keeps the
// focus. Corrected (and saved), the field lets the window go.
#include "app_fixture.h"
#include "pointer.h"
#include "real_boxes.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/goods_item_form.h"
#include "app/main_window/main_window.h"
#include "app/masterdata/goods_list.h"
#include "app/rights/function_table.h"
#include "app/rights/rights_form.h"
#include "app/staff/departments_form.h"
#include "app/stock/staged_lines.h"
#include "app/stock/stock_document_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "app/stock/stocktaking_form.h"
#include "controls/edit/check_box.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/drop_down_edit.h"
#include "controls/edit/radio_group.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/custom_grid.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scroll_bar_arrow.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class OneBoxPerPress : public AppFixture {
protected:
  OneBoxPerPress() {
    // Lists longer than their grids, so that every grid scrolls.
    for (int i = 1; i <= 40; ++i)
      for (const char* sql : {"insert into zd_gys(mc) values('Supplier %1')", "insert into zd_jldw(mc) values('Unit%1')",
                              "insert into zd_zgzw(mc) values('Post%1')",
                              "insert into zd_hplb(mc,mrsx,mrxx) values('Kind %1',100,1)",
                              "insert into hpzl(hplbmc,hpgg,pysm,jldw,xkcl) values('Kind 1','Item %1','I%1','Unit 1',50)",
                              "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('S%1','Staff %1','01','Office',0)",
                              "insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('D%1','Left %1','01','Office',1)",
                              "insert into qx_yh(yhname,pwd,zh,mmsave) values('user%1','','001',0)"})
        data->gdzccon->Execute(QString::fromLatin1(sql).arg(i));
    data->gdzccon->Execute(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','Office')"));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~OneBoxPerPress() override { Application->OnException = handler_; }

private:
  TExceptionEvent handler_;
};

void Type(const QString& text) { KeyboardKeys(text.split(QString(), Qt::SkipEmptyParts)); }

QScrollBar* ScrollBarOf(TCustomGrid* grid, Qt::Orientation orientation) {
  auto* area = static_cast<QAbstractScrollArea*>(grid->Handle());
  return orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

// What a field shows: a grid its cell being typed into, else the selected
// field's text; an edit its text.
QString Shown(TWinControl* field) {
  if (auto* grid = dynamic_cast<TDBGrid*>(field)) {
    const TInplaceEdit* editor = grid->InplaceEditor();
    if (editor && editor->Visible()) return editor->Text();
    return grid->SelectedField() ? grid->SelectedField()->AsString() : QString();
  }
  return field->Text();
}

// A press on one part of a window, named by its kind.
struct TPress {
  std::string kind;
  std::function<void()> press;
};

void AddScrollBarPresses(std::vector<TPress>& presses, const std::string& grid, QScrollBar* bar) {
  if (!bar->isVisible()) return;
  const std::string side = bar->orientation() == Qt::Vertical ? " vertical" : " horizontal";
  const auto at = [bar](QStyle::SubControl part) { return bar->mapToGlobal(ScrollBarPartCentre(bar, part)); };
  presses.push_back({grid + side + " arrow back", [at] { PointerClick(at(QStyle::SC_ScrollBarSubLine)); }});
  presses.push_back({grid + side + " arrow on", [at] { PointerClick(at(QStyle::SC_ScrollBarAddLine)); }});
  presses.push_back({grid + side + " page area", [at] { PointerClick(at(QStyle::SC_ScrollBarAddPage)); }});
  presses.push_back({grid + side + " thumb", [at, bar] {
                       const QPoint thumb = at(QStyle::SC_ScrollBarSlider);
                       PointerPress(thumb);
                       PointerMove(thumb + (bar->orientation() == Qt::Vertical ? QPoint(0, 12) : QPoint(12, 0)));
                       PointerRelease();
                     }});
}

// The presses on the right end of a control, where its drop-down button is.
std::function<void()> OnDropButton(TWinControl* control) {
  return [control] {
    const TRect client = control->ClientRect();
    PointerClick(CentreOf(control, TRect{client.Right - 8, client.Top, client.Right - 2, client.Bottom}));
  };
}

// The kind of a control as a user tells it, or "" for none pressed.
std::string KindOf(TControl* control) {
  if (dynamic_cast<TdcDBCustomDateTimePicker*>(control)) return "picker";
  if (dynamic_cast<TdcDBCustomCombo*>(control) || dynamic_cast<TCustomComboBox*>(control)) return "drop-down";
  if (dynamic_cast<TCustomEdit*>(control)) return "edit";
  if (dynamic_cast<TButton*>(control)) return "button";
  if (dynamic_cast<TSpeedButton*>(control)) return "\"…\" button";
  if (dynamic_cast<TCustomCheckBox*>(control) || dynamic_cast<TdcCustomCheckBox*>(control)) return "check box";
  if (dynamic_cast<TRadioButton*>(control) || dynamic_cast<TdcCustomRadioButton*>(control)) return "radio button";
  if (auto* button = dynamic_cast<TToolButton*>(control)) return button->Style() == tbsButton ? "tool bar" : "";
  if (dynamic_cast<TCustomTreeView*>(control)) return "tree";
  if (dynamic_cast<TCustomListBox*>(control)) return "list";
  return "";
}

// A press on a radio button already checked changes nothing.
bool CheckedRadioButton(TControl* control) {
  if (auto* radio = dynamic_cast<TRadioButton*>(control)) return radio->Checked();
  if (auto* radio = dynamic_cast<TdcCustomRadioButton*>(control)) return radio->Checked();
  return false;
}

// One press on each kind of control the window shows, found from its
// controls; every part of every grid. The unpressed are left out.
void CollectPresses(TWinControl* parent, const std::set<const TControl*>& unpressed, std::set<std::string>& kinds,
                    std::vector<TPress>& presses) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (!control->Visible() || !control->Enabled()) continue;
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (auto* grid = dynamic_cast<TCustomGrid*>(control)) {
      const std::string name = "grid " + grid->Name().toStdString();
      for (const Qt::Orientation side : {Qt::Vertical, Qt::Horizontal})
        AddScrollBarPresses(presses, name, ScrollBarOf(grid, side));
      presses.push_back({name + " body", [grid] {
                             const int row = grid->TopRow() + 1 == grid->Row() ? grid->TopRow() : grid->TopRow() + 1;
                             PointerClick(CentreOf(grid, grid->CellRect(grid->LeftCol(), row)));
                           }});
      continue;
    }
    if (control->PopupMenu() && kinds.insert("menu").second)
      presses.push_back({"menu of " + control->Name().toStdString(),
                         [control] { PointerRightClick(CentreOf(control, control->ClientRect())); }});
    const std::string kind = KindOf(control);
    if (kind.empty()) {
      if (windowed) CollectPresses(windowed, unpressed, kinds, presses);
      continue;
    }
    if (unpressed.contains(control) || CheckedRadioButton(control) || !kinds.insert(kind).second) continue;
    const std::string name = kind + " " + control->Name().toStdString();
    if (kind == "picker" || kind == "drop-down")
      presses.push_back({name, OnDropButton(windowed)});
    else
      presses.push_back({name, [control] { PointerClick(CentreOf(control, control->ClientRect())); }});
  }
}

// A window with a field checked on leaving.
struct TCheckedField {
  const char* window;
  std::function<void()> show;  // opens it as the main window does
  // On the window shown: puts the bad value into the field; the field.
  std::function<TWinControl*(TCustomForm*)> enter;
  QString typed;            // what the field shows then
  QStringList correction;   // keys that correct the field
  // A field checked at the post only: the window's 保存 and 取消 (which
  // leaves the edit, so it is not pressed). A press may take the focus.
  std::function<std::pair<TButton*, TButton*>(TCustomForm*)> saveAndCancel = {};
};

TWinControl* TypeInto(TWinControl* edit, const QStringList& keys) {
  PointerClick(CentreOf(edit));
  KeyboardKeys(QStringList{QStringLiteral("ctrl+a")} + keys);
  return edit;
}

QStringList Nines() { return QStringLiteral("99999999999999999999").split(QString(), Qt::SkipEmptyParts); }

// A stock document's number edit holding more than any document holds, with
// twelve lines in the document, so that its grid scrolls.
template <class Form>
TCheckedField StockDocumentField(const char* name, TDocumentKind kind, TCurrencyEdit* TStockDocumentForm::*edit) {
  return {name,
          [] {
            Form window(Application);
            window.ShowModal();
          },
          [kind, edit](TCustomForm* shown) {
            auto* window = dynamic_cast<TStockDocumentForm*>(shown);
            for (int i = 1; i <= 12; ++i)
              StageLine(kind, {.djbh = window->djbhtxt->Text(), .hpid = i, .hpgg = QStringLiteral("Item %1").arg(i),
                               .sl = 1, .ywrq = window->rkrqtxt->Date()});
            return TypeInto(window->*edit, Nines());
          },
          Nines().join(QString()), {QStringLiteral("ctrl+a"), QStringLiteral("1")}};
}

// A code list with a new row whose name another row bears.
TWinControl* NewRowNamed(TCustomForm* shown, const QString& name) {
  auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
  PointerClick(CentreOf(window->btnadd, window->btnadd->ClientRect()));
  WaitFor([] { return dm->simplejczl->State() == dsInsert; });
  Type(name);
  return window->DBGrid1;
}

// A window editing one record, saved by btnsave and abandoned by btncancel.
template <class Window>
std::pair<TButton*, TButton*> SaveAndCancel(TCustomForm* shown) {
  auto* window = dynamic_cast<Window*>(shown);
  return {window->btnsave, window->btncancel};
}

QStringList Blanks() { return {QStringLiteral("space"), QStringLiteral("space")}; }

TEST_F(OneBoxPerPress, EveryPressGivesAtMostTheRefusalAndKeepsTheField) {
  const QStringList oneE{QStringLiteral("1"), QStringLiteral("e")};
  const TCheckedField windows[] = {
      StockDocumentField<Tfrm_hprk>("入库登记 入库数量", TDocumentKind::StockIn, &TStockDocumentForm::ywsl),
      StockDocumentField<Tfrm_hpck>("出库登记 实收账款", TDocumentKind::StockOut, &TStockDocumentForm::sfzk),
      {"货品 参考入库价",
       [] {
         OpenGoodsList(QString());
         Tfrm_hpxx dialog(Application);
         dialog.ShowModal();
         CloseGoodsList();
       },
       [](TCustomForm* shown) {
         auto* dialog = dynamic_cast<Tfrm_hpxx*>(shown);
         return TypeInto(dialog->ckrkj, {QStringLiteral("minus")});
       },
       QStringLiteral("-"), {QStringLiteral("ctrl+a"), QStringLiteral("1")}},
      {"库存盘点 盘点库存量",
       [] {
         Tfrm_hppd window(Application);
         window.ShowModal();
       },
       [oneE](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_hppd*>(shown);
         PointerClick(CentreOf(window->btnstart));
         WaitFor([window] { return window->ActiveControl() == window->DBGrid1; });
         KeyboardKeys(oneE);
         return window->DBGrid1;
       },
       QStringLiteral("1e"), {QStringLiteral("ctrl+a"), QStringLiteral("5")}},
      {"计量单位 项目名称", [] { ShowCodeListEditor(0); },
       [](TCustomForm* shown) { return NewRowNamed(shown, QStringLiteral("Unit1")); }, QStringLiteral("Unit1"),
       {QStringLiteral("ctrl+a"), QStringLiteral("Z")}},
      {"货品类别 默认上限", [] { ShowCodeListEditor(1); },
       [oneE](TCustomForm* shown) {
         TDBGrid* grid = dynamic_cast<Tfrm_jczlmodal*>(shown)->DBGrid1;
         PointerClick(CentreOf(grid, grid->CellRect(3, grid->Row())));
         KeyboardKeys(oneE);
         return grid;
       },
       QStringLiteral("1e"), {QStringLiteral("ctrl+a"), QStringLiteral("5")}},
      {"职工职位 项目名称", [] { ShowCodeListEditor(3); },
       [](TCustomForm* shown) { return NewRowNamed(shown, QStringLiteral("Post1")); }, QStringLiteral("Post1"),
       {QStringLiteral("ctrl+a"), QStringLiteral("Z")}},
      {"供应商 传真 (名称 empty)", [] { ShowCodeListEditor(4); },
       [](TCustomForm* shown) {
         auto* grid = static_cast<TDBGrid*>(NewRowNamed(shown, QString()));
         PointerClick(CentreOf(grid, grid->CellRect(5, grid->Row())));
         Type(QStringLiteral("861"));
         return grid;
       },
       QStringLiteral("861"), {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
                               QStringLiteral("shift+Tab"), QStringLiteral("Z")}},
      {"部门员工信息 部门名称 (编辑项目)",
       [] {
         Tfrm_bmsz window(Application);
         window.ShowModal();
       },
       [](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_bmsz*>(shown);
         WaitFor([window] { return window->tvw->Items()->Count() == 2; });
         TTreeNode* department = window->tvw->Items()->GetFirstNode()->getFirstChild();
         PointerClick(CentreOf(window->tvw, department->DisplayRect(true)));
         window->N3Click();  // the tree's menu
         return TypeInto(window->DBEdit2, Blanks());
       },
       QStringLiteral("  "), {QStringLiteral("ctrl+a"), QStringLiteral("Z")},
       SaveAndCancel<Tfrm_bmsz>},
      {"权限设置 组名称 (编辑)",
       [] {
         Tfrm_main main(nullptr);
         RebuildFunctionTable(main.MainMenu1);  // the ticks' list
         ShowRightsDialog();
       },
       [](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_qxsz*>(shown);
         PointerClick(CentreOf(window->btnedit));
         return TypeInto(window->zmc, Blanks());
       },
       QStringLiteral("  "), {QStringLiteral("ctrl+a"), QStringLiteral("Z")},
       SaveAndCancel<Tfrm_qxsz>},
      {"权限设置 隶属组号 (添加用户)", ShowRightsDialog,
       [](TCustomForm* shown) {
         auto* window = dynamic_cast<Tfrm_qxsz*>(shown);
         window->PageControl1->SetActivePage(window->TabSheet2);
         PointerClick(CentreOf(window->btnadd));
         // A staff number, as a pick from the user name's list leaves it.
         window->yhdetail->FieldByName(QStringLiteral("yhname"))->SetAsString(QStringLiteral("S1"));
         return TypeInto(window->lszh, Blanks());
       },
       QStringLiteral("  "), {QStringLiteral("ctrl+a"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")},
       SaveAndCancel<Tfrm_qxsz>},
  };
  TRealBoxes boxes(sink);
  for (const TCheckedField& entry : windows) {
    const std::string where = entry.window;
    TCustomForm* driven = nullptr;
    boxes.Texts.clear();
    sink.ModalCount = 0;
    sink.OnModal = [&](TCustomForm* shown) {
      if (driven) return;  // a picker a press opened: it closes unused
      driven = shown;
      ASSERT_TRUE(WaitFor([shown] { return shown->Handle()->isActiveWindow(); })) << where;
      TWinControl* field = entry.enter(shown);
      ASSERT_TRUE(WaitFor([&] { return Shown(field) == entry.typed; })) << where << ": " << Shown(field).toStdString();
      const std::pair<TButton*, TButton*> buttons =
          entry.saveAndCancel ? entry.saveAndCancel(shown) : std::pair<TButton*, TButton*>{};
      TButton* save = buttons.first;
      if (save)
        PointerClick(CentreOf(save));
      else
        KeyboardKeys({QStringLiteral("Tab")});
      ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.isEmpty() && boxes.Open() == 0; })) << where << ": no refusal";
      InputTaken();
      const QString refusal = boxes.Texts.front();
      EXPECT_EQ(boxes.Texts.size(), 1) << where << ": " << boxes.Texts.join(u'|').toStdString();
      std::set<std::string> kinds;
      std::vector<TPress> presses{{"leaving", [] {}}};  // the state the refusal left
      CollectPresses(shown, {field, buttons.second}, kinds, presses);
      for (std::size_t i = 0; i < presses.size(); ++i) {
        const TPress& press = presses[i];
        const std::string road = where + " / " + press.kind + ": ";
        boxes.Texts.clear();
        boxes.Answer = {i % 2 ? QStringLiteral("Escape") : QStringLiteral("Return")};
        press.press();
        WaitFor([&] { return boxes.Open() == 0 && shown->Handle()->isActiveWindow(); });
        InputTaken();
        if (QApplication::activePopupWidget()) {
          KeyboardKeys({QStringLiteral("Escape")});
          WaitFor([] { return !QApplication::activePopupWidget(); });
        }
        if (boxes.Texts.size() > 1 || (boxes.Texts.size() == 1 && boxes.Texts.front() != refusal))
          ADD_FAILURE() << road << boxes.Texts.join(u'|').toStdString();
        if (shown->ModalResult() != mrNone || !shown->Visible()) ADD_FAILURE() << road << "the window went";
        if (!save && shown->ActiveControl() != field) ADD_FAILURE() << road << "the focus left the field";
        if (Shown(field) != entry.typed) ADD_FAILURE() << road << "the field shows " << Shown(field).toStdString();
        if (const TControl* capture = GetCaptureControl())
          ADD_FAILURE() << road << "the mouse is still held by " << capture->ClassName().toStdString() << ' '
                        << capture->Name().toStdString();
      }
      SaveScreen(QString::fromStdString(where).section(u' ', 0, 0));
      boxes.Texts.clear();
      if (save) PointerClick(CentreOf(field));
      KeyboardKeys(entry.correction);
      if (save) {
        PointerClick(CentreOf(save));
        EXPECT_TRUE(WaitFor([save] { return !save->Enabled(); })) << where << " corrected: not saved";
      }
      shown->Handle()->close();
      WaitFor([&] { return shown->ModalResult() != mrNone || !boxes.Texts.isEmpty(); });
      InputTaken();
      EXPECT_TRUE(boxes.Texts.isEmpty()) << where << " corrected, closing: " << boxes.Texts.join(u'|').toStdString();
      EXPECT_NE(shown->ModalResult(), mrNone) << where << " corrected: the window stays";
    };
    entry.show();
    EXPECT_NE(driven, nullptr) << where << ": not shown";
  }
}

}  // namespace
