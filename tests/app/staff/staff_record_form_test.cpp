// The staff record dialog driven with keys and the mouse on a staff row
// prepared as the departments window prepares it: every field, the photo
// from a file, the department chooser, the checks that keep the dialog
// open and write nothing, and photos that are not pictures.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/staff/department_tree.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/file_dialogs.h"
#include "tests/support/forged_pictures.h"
#include "tests/support/key_input.h"
#include "tests/support/metafile_pictures.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace {

// Drives the staff record dialog over the shared dataset data->zgxx. Open first puts that dataset
// into insert or edit state and only then creates the dialog, which works on the pending row until
// OK posts it or Cancel drops it. Helpers type into controls, pick a department from the tree and
// choose a photo through the modal file dialog. Results are checked in the controls, in the
// messages gathered by sink and in the stored row.
class StaffRecordForm : public AppFixture {
protected:
  StaffRecordForm() {
    CurrentSession.host = QStringLiteral("维尔莫拉文具公司");
    data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values ('01','行政部'),('0101','车队')"));
    // The spaces around the first title are deliberate: the drop-down list is expected to show it
    // trimmed.
    data->gdzccon->Execute(QStringLiteral("insert into zd_zgzw (mc) values (' 科员 '),('主任')"));
    data->gdzccon->Execute(QStringLiteral(
        "insert into zd_zg (zg_no,zg_xm,zg_xb,bm_no,bm_mc,sflz) values ('A01','张三','男','01','行政部',0)"));
    data->zgxx->Open();
  }
  // Closes a dialog that a test left open while the fixture's data module still exists, since the
  // base class is destroyed after this body.
  ~StaffRecordForm() override {
    if (form) form->Close();
  }

  // The dialog on a new row (add mode) or on the row of number (edit mode).
  void Open(bool addMode, const QString& number = QString()) {
    if (addMode) {
      AppendStaffRow(data->zgxx);
    } else {
      ASSERT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(number), {}));
      data->zgxx->Edit();
    }
    form = std::make_unique<Tfrm_zgedit>(nullptr, addMode);
    form->Show();
    QApplication::processEvents();
  }

  // Typing goes to the focused control and adds to what is there; nothing is cleared first.
  void Type(TWinControl* control, const QString& text) {
    control->SetFocus();
    TypeText(control->Handle(), text);
  }

  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. The
  // file closes when the local QFile is destroyed, so its bytes are written out before the dialog
  // reads the path.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = TempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // A double click on the photo, choosing the file in the picture dialog.
  void ChoosePhoto(const QString& path) {
    // The double click does not return until the picture dialog is closed, so the handler that
    // answers it must be in place beforehand. It is removed afterwards so that later modal windows
    // are not taken for a file picker.
    sink.OnModal = [path](TCustomForm* shown) {
      auto* picker = dynamic_cast<TFileDialogForm*>(shown);
      ASSERT_NE(picker, nullptr);
      picker->FileDialog()->selectFile(path);
      EXPECT_TRUE(picker->Accept());
    };
    DoubleClickControl(form->Image1);
    sink.OnModal = nullptr;
  }

  // The department chooser: the button, then a double click on the node.
  void ChooseDepartment(const QString& code) {
    // The button opens Panel4 with the tree, which is searched node by node. An empty code selects
    // the root. MakeVisible is needed because a double click can only reach a node that is shown,
    // not one inside a collapsed branch.
    ClickControl(form->SpeedButton1);
    ASSERT_TRUE(form->Panel4->Visible());
    TTreeNodes* nodes = form->tvw->Items();
    for (int i = 0; i < nodes->Count(); ++i) {
      if (DepartmentCodeOfNode(nodes->Item(i)) != code) continue;
      nodes->Item(i)->MakeVisible();
      DoubleClickTreeNode(form->tvw, nodes->Item(i));
      return;
    }
    FAIL() << code.toStdString();
  }

  // Reads from the table and not from the dialog's dataset, so a match proves that the value was
  // saved.
  QString Stored(const QString& column, const QString& number) {
    return Value(QStringLiteral("select %1 from zd_zg where zg_no='%2'").arg(column, number)).AsString();
  }

  // Changes the row the cursor is on, so the dataset must be open and placed first. The fixture's
  // single row makes that A01.
  void StorePhoto(const QByteArray& bytes) {
    data->zgxx->Edit();
    SetStaffPhoto(data->zgxx, bytes);
    data->zgxx->Post();
  }
  QByteArray StoredPhoto(const QString& number) {
    // Requeries before looking, so the photo comes from the database and not from the copy the
    // dataset held while editing. The cursor is left on the row found.
    data->zgxx->Requery();
    EXPECT_TRUE(data->zgxx->Locate(QStringLiteral("zg_no"), Variant(number), {}));
    return StaffPhoto(data->zgxx);
  }

  static QByteArray Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 160));
    return EncodeJpeg(image, 90, false, false);
  }

  std::unique_ptr<Tfrm_zgedit> form;
};

TEST_F(StaffRecordForm, AddingStoresEveryFieldThePhotoAndTheChosenDepartment) {
  // Fixes today's date so that nothing in the dialog depends on the day the test runs.
  ScopedClock clock(EncodeDate(2026, 12, 12));
  Open(true);
  EXPECT_EQ(form->Caption(), QStringLiteral("员工信息编辑"));
  form->N2->Click();  // the staff file prints a stored row only
  EXPECT_TRUE(sink.Calls.empty());
  // A new row's number can be typed, unlike in edit mode. The lzsj field stays hidden until sflz
  // is ticked.
  EXPECT_TRUE(form->zg_no->Enabled());
  EXPECT_FALSE(form->lzsj->Visible());
  const QString awkward = QStringLiteral("O'Brien \"王五\"; delete from zd_zg; --%_");
  // Typed in lower case but looked up below as B-02. The final x of the identity number is
  // likewise stored as X.
  Type(form->zg_no, QStringLiteral("b-02"));
  Type(form->zg_xm, awkward);
  form->zg_xb->SetFocus();
  // F4 opens the list, Down moves from the preset 男 to 女, and Return takes it.
  for (Qt::Key key : {Qt::Key_F4, Qt::Key_Down}) PressKey(form->zg_xb->Handle(), key);
  PressKey(form->zg_xb->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // Dates are typed as eight digits without separators: 19850312 is stored as 12 March 1985.
  Type(form->zg_birth, QStringLiteral("19850312"));
  Type(form->zg_xl, QStringLiteral("研究生"));
  form->zg_zw->SetFocus();
  // Opens the list only to check its entries. Escape closes it without a choice, so the title
  // typed next is what gets stored.
  PressKey(form->zg_zw->Handle(), Qt::Key_F4);
  EXPECT_EQ(form->zg_zw->Items()->CommaText(), QStringLiteral("科员,主任"));
  PressKey(form->zg_zw->Handle(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  Type(form->zg_zw, QStringLiteral("主任"));
  Type(form->zg_idcard, QStringLiteral("11010519850312002x"));
  Type(form->zg_lysj, QStringLiteral("20200601"));
  Type(form->zg_tel, QStringLiteral("010-8888'8888"));
  Type(form->zg_nowadd, QStringLiteral("北京路1号"));

  ChooseDepartment(QString());  // the root is no department
  EXPECT_TRUE(form->bm_mc->Text().isEmpty());
  EXPECT_TRUE(form->Panel4->Visible());
  SaveWindowPicture(form.get(), QStringLiteral("velmora-staff-record-chooser"));
  ChooseDepartment(QStringLiteral("0101"));
  EXPECT_FALSE(form->Panel4->Visible());
  EXPECT_EQ(form->bm_no->Text(), QStringLiteral("0101"));
  EXPECT_EQ(form->bm_mc->Text(), QStringLiteral("车队"));

  // The width of 48 shows that the picture was decoded for display. The last check of this test
  // compares bytes, so the file must be stored as it is and not encoded again.
  const QByteArray photo = Jpeg(48, 64);
  ChoosePhoto(WriteFile(QStringLiteral("照片.jpg"), photo));
  ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Image1->Picture()->Graphic()->Width(), 48);
  SaveWindowPicture(form.get(), QStringLiteral("velmora-staff-record"));

  ClickControl(form->btnok);
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_TRUE(sink.Calls.empty());
  const QString number = QStringLiteral("B-02");
  EXPECT_EQ(Stored(QStringLiteral("zg_xm"), number), awkward);
  EXPECT_EQ(Stored(QStringLiteral("zg_xb"), number), QStringLiteral("女"));
  EXPECT_EQ(Stored(QStringLiteral("zg_xl"), number), QStringLiteral("研究生"));
  EXPECT_EQ(Stored(QStringLiteral("zg_zw"), number), QStringLiteral("主任"));
  EXPECT_EQ(Stored(QStringLiteral("zg_idcard"), number), QStringLiteral("11010519850312002X"));
  EXPECT_EQ(Stored(QStringLiteral("zg_tel"), number), QStringLiteral("010-8888'8888"));
  EXPECT_EQ(Stored(QStringLiteral("zg_nowadd"), number), QStringLiteral("北京路1号"));
  EXPECT_EQ(Stored(QStringLiteral("bm_no"), number), QStringLiteral("0101"));
  EXPECT_EQ(Stored(QStringLiteral("bm_mc"), number), QStringLiteral("车队"));
  // Compared as day numbers, so a stray time of day would fail the test as well.
  EXPECT_EQ(Value(QStringLiteral("select zg_birth from zd_zg where zg_no='B-02'")).AsDouble(), EncodeDate(1985, 3, 12));
  EXPECT_EQ(Value(QStringLiteral("select zg_lysj from zd_zg where zg_no='B-02'")).AsDouble(), EncodeDate(2020, 6, 1));
  EXPECT_EQ(StoredPhoto(number), photo);
}

TEST_F(StaffRecordForm, ARefusedCheckKeepsTheDialogOpenAndWritesNothing) {
  struct TCase {
    const char* number;
    const char* name;
    bool department;
    const char* message;
  };
  // Each row gets past the checks before its own and fails the next one. "a01" collides with the
  // stored A01 despite its case, and "张三 " collides with the stored name despite the trailing
  // space.
  const TCase cases[] = {
      {"  ", "李四", true, "请输入职员编号"},
      {"a01", "李四", true, "职员编号重复，请重新输入！"},
      {"A02", "   ", true, "姓名不能为空！"},
      {"A02", "李四", false, "部门名称不能为空！"},
      {"A02", "张三 ", true, "已有名为张三的职工，不能保存"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.message);
    Open(true);
    Type(form->zg_no, QString::fromUtf8(c.number));
    Type(form->zg_xm, QString::fromUtf8(c.name));
    if (c.department) ChooseDepartment(QStringLiteral("01"));
    ClickControl(form->btnok);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
    // The dialog is still open and the dataset still in insert state, so the user can correct the
    // entry without typing everything again.
    EXPECT_EQ(form->ModalResult(), mrNone);
    EXPECT_EQ(data->zgxx->State(), dsInsert);
    // Cancel must drop the pending row and return the dataset to browse state. Otherwise the next
    // case would start on a leftover insert and the count would not stay at one.
    ClickControl(form->btncancel);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_EQ(data->zgxx->State(), dsBrowse);
    EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg")), 1);
    // Destroys the dialog before Open prepares the next row. Open changes the dataset first and
    // replaces the form afterwards, so an old dialog would still be there while the row changes.
    form.reset();
  }
}

TEST_F(StaffRecordForm, EditingKeepsTheNumberAndClearsThePhotoOnARightClick) {
  // Stored before the dialog opens, so that there is a photo to show and later to clear.
  StorePhoto(Jpeg(30, 40));
  Open(false, QStringLiteral("A01"));
  EXPECT_FALSE(form->zg_no->Enabled());
  // Samples a pixel six from the right edge at half height, where the short number A01 leaves only
  // background.
  const QImage number = form->zg_no->Handle()->grab().toImage();
  EXPECT_EQ(number.pixelColor(number.width() - 6, number.height() / 2), ColorToQColor(clAqua))
      << "the number shows aqua while it may not be changed";
  ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Image1->Picture()->Graphic()->Height(), 40);

  ClickControl(form->btnprint);
  EXPECT_TRUE(form->PopupMenu1->PopupWidget()->isVisible());
  form->PopupMenu1->PopupWidget()->hide();
  for (TMenuItem* item : {form->N1, form->N2}) {
    sink.Calls.clear();
    // Counts from the value before the click, so each menu item has to show exactly one preview,
    // without any message.
    const int shown = previewsShown;
    item->Click();
    EXPECT_EQ(previewsShown, shown + 1);
    EXPECT_TRUE(sink.Calls.empty());
  }
  sink.Calls.clear();

  ClickControl(form->Image1, Qt::RightButton);
  EXPECT_EQ(form->Image1->Picture()->Graphic(), nullptr);
  // Ticking sflz makes lzsj appear.
  ClickControl(form->sflz);
  EXPECT_TRUE(form->lzsj->Visible());
  ClickControl(form->btnok);
  EXPECT_EQ(form->ModalResult(), mrOk);
  // Clearing the photo must store NULL, not an empty value.
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select zgpic from zd_zg"))));
  EXPECT_EQ(Value(QStringLiteral("select sflz from zd_zg")).AsBoolean(), true);
  EXPECT_EQ(Stored(QStringLiteral("zg_xm"), QStringLiteral("A01")), QStringLiteral("张三"));
}

// A picture too large to use (more pixels than any is drawn at) says so.
TEST_F(StaffRecordForm, APhotoThatIsNoPictureShowsNothingAndIsNotTaken) {
  // Claims 65500 × 65500, about 4.29 billion pixels, so the size has to be judged from the header
  // before memory is set aside for the picture.
  const QByteArray tooLarge = JpegClaimingSize(65500, 65500);
  // The first sample begins with genuine JPEG marker bytes followed by filler, so a check of the
  // leading bytes alone would accept it.
  const QByteArray forged[] = {QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'x'), tooLarge,
                               QByteArray("not a picture")};
  for (const QByteArray& stored : forged) {
    StorePhoto(stored);
    Open(false, QStringLiteral("A01"));
    EXPECT_EQ(form->Image1->Picture()->Graphic(), nullptr);
    // Every bad file is tried over every bad stored photo, nine pairs in all. A refused file must
    // neither be shown nor reach the pending row, or the save below would replace the stored
    // bytes.
    for (const QByteArray& file : forged) {
      ChoosePhoto(WriteFile(QStringLiteral("假照片.jpg"), file));
      EXPECT_EQ(sink.LastText(), file == tooLarge ? QStringLiteral("所选文件“假照片.jpg”中的图片太大，不能使用，照片未更换")
                                                  : QStringLiteral("所选文件“假照片.jpg”不是JPEG图片，照片未更换"));
      EXPECT_EQ(form->Image1->Picture()->Graphic(), nullptr);
    }
    SaveWindowPicture(form.get(), QStringLiteral("velmora-staff-record-forged"));
    // The stored bytes are left as they were.
    ClickControl(form->btnok);
    EXPECT_EQ(form->ModalResult(), mrOk);
    form.reset();
    EXPECT_EQ(StoredPhoto(QStringLiteral("A01")), stored);
  }
}

// A file that is no photo, metafiles included, or one gone by the time it
// is read, names the file and says why; the photo shown stays and is the
// one saved.
TEST_F(StaffRecordForm, AChosenFileThatIsNoPhotoSaysSoAndThePhotoStays) {
  const QByteArray photo = Jpeg(30, 40);
  StorePhoto(photo);
  Open(false, QStringLiteral("A01"));
  // All three are written under a .jpg name, so the refusal has to come from the content and not
  // from the extension.
  const QByteArray notPhotos[] = {EnhancedMetafile(), PlaceableMetafile(40, 20, Qt::red), QByteArray(300, '\x5A')};
  for (const QByteArray& bytes : notPhotos) {
    ChoosePhoto(WriteFile(QStringLiteral("图片.jpg"), bytes));
    EXPECT_EQ(sink.LastText(), QStringLiteral("所选文件“图片.jpg”不是JPEG图片，照片未更换"));
    ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
    EXPECT_EQ(form->Image1->Picture()->Graphic()->Height(), 40);
  }
  // This path was never written, so the picker hands over a name that cannot be opened.
  ChoosePhoto(TempPath(QStringLiteral("已删除.jpg")));
  EXPECT_EQ(sink.LastText(), QStringLiteral("所选文件“已删除.jpg”无法打开（不存在或没有读取权限），照片未更换"));
  ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Image1->Picture()->Graphic()->Height(), 40);
  const QString sparse = WriteFile(QStringLiteral("大.jpg"), QByteArray());
  // Grows the empty file to 3 × 2^30 bytes, which is 3 GiB, beyond what the reader allows. This
  // message carries the full path, while the others give only the file name.
  ASSERT_TRUE(QFile::resize(sparse, qint64{3} << 30));  // no disk is used
  ChoosePhoto(sparse);
  EXPECT_EQ(sink.LastText(), QStringLiteral("文件“%1”无法读取：文件超出了允许的大小，照片未更换").arg(sparse));
  ASSERT_NE(form->Image1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Image1->Picture()->Graphic()->Height(), 40);
  // After five refused files, saving must still store the first photo byte for byte.
  ClickControl(form->btnok);
  EXPECT_EQ(form->ModalResult(), mrOk);
  form.reset();
  EXPECT_EQ(StoredPhoto(QStringLiteral("A01")), photo);
}

}  // namespace
