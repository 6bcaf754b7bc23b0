// Modal forms (through the test sink and through the real nested loop), the
// close protocol (close query, close actions, release) and the form events.
#include "core_test_support.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/screen.h"

#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// A stand-in for an OK button: a click sets the form's modal result.
class TOkProbe : public TProbeControl {
public:
  using TProbeControl::TProbeControl;

protected:
  void Click() override { GetParentForm(this)->SetModalResult(mrOk); }
};

class TDialogForm : public TForm {
public:
  explicit TDialogForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(200);
    SetClientHeight(100);
    ok = new TOkProbe(this, &log, QStringLiteral("ok"));
    ok->SetParent(this);
    OnShow = [this](TObject*) { log << QStringLiteral("show"); };
    OnHide = [this](TObject*) { log << QStringLiteral("hide"); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
      log << QStringLiteral("query");
      canClose = refusals-- <= 0;
    };
    OnClose = [this](TObject*, TCloseAction& action) {
      log << QStringLiteral("close");
      action = closeAction;
    };
    DoCreate();
  }

  QStringList log;
  TOkProbe* ok;
  int refusals = 0;
  TCloseAction closeAction = caHide;
};

TEST(FormModal, EndsWhenTheSinkDrivenFormSetsModalResult) {
  TTestDialogSink sink;
  TDialogForm form(nullptr);
  sink.OnModal = [](TCustomForm* modal) {
    auto* dialog = static_cast<TDialogForm*>(modal);
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_TRUE(dialog->Visible());
    Click(dialog->ok->Handle(), 3, 3);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.IsModal());
  EXPECT_EQ(form.log, QStringList({"show", "query", "close", "hide"}));
}

TEST(FormModal, ANestedLoopEndsByAQueuedClick) {
  TTestDialogSink sink;  // no OnModal: the real loop runs
  TDialogForm form(nullptr);
  QTimer::singleShot(0, [&form] { Click(form.ok->Handle(), 3, 3); });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(sink.ModalCount, 1);
}

TEST(FormModal, RefusedCloseKeepsTheFormUntilAllowed) {
  TTestDialogSink sink;
  TDialogForm form(nullptr);
  form.refusals = 1;
  sink.OnModal = [](TCustomForm* modal) { modal->SetModalResult(mrYes); };
  EXPECT_EQ(form.ShowModal(), mrYes);
  EXPECT_EQ(sink.ModalCount, 2);
  EXPECT_EQ(form.log, QStringList({"show", "query", "query", "close", "hide"}));
}

// A form whose one control counts the clicks it takes.
class TClickCountingForm : public TProbeForm {
public:
  TClickCountingForm() : TProbeForm(nullptr) {
    probe = new TProbeControl(this, &log, QStringLiteral("probe"));
    probe->SetParent(this);
    probe->OnClick = [this](TObject*) { ++clicks; };
  }

  void ClickProbe() { ::Click(probe->Handle(), 2, 2); }

  QStringList log;
  TProbeControl* probe;
  int clicks = 0;
};

TEST(FormModal, CloseInsideAnswersCancelAndOtherFormsTakeNoInput) {
  TTestDialogSink sink;
  TClickCountingForm behind;
  behind.Show();
  TDialogForm form(nullptr);
  sink.OnModal = [&](TCustomForm* modal) {
    behind.ClickProbe();
    modal->Close();
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(behind.clicks, 0);
  behind.ClickProbe();
  EXPECT_EQ(behind.clicks, 1);
}

// A modal form's session: a form shown while it runs (its tool window)
// takes input and stands over it, and stands alone once it closes; a hidden
// form shown modally from inside takes input although it existed before
// (a window made once and reused).
TEST(FormModal, FormsShownDuringTheSessionTakeInput) {
  TTestDialogSink sink;
  TDialogForm progress(nullptr);  // made before, hidden
  TDialogForm form(nullptr);
  TClickCountingForm tool;
  TModalResult progressResult = mrNone;
  sink.OnModal = [&](TCustomForm* modal) {
    if (modal == &progress) {
      Click(progress.ok->Handle(), 3, 3);
      return;
    }
    tool.Show();
    tool.ClickProbe();
    EXPECT_EQ(tool.Handle()->windowHandle()->transientParent(), form.Handle()->windowHandle());
    progressResult = progress.ShowModal();
    modal->SetModalResult(mrOk);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(tool.clicks, 1);
  EXPECT_EQ(progressResult, mrOk);
  EXPECT_EQ(tool.Handle()->windowHandle()->transientParent(), nullptr);
}

// A window the modal form's own window owns, shown before it (a toolbar
// floating since the last time), takes input during its session and stands
// over it.
TEST(FormModal, AWindowTheFormOwnsShownBeforeItTakesInput) {
  TTestDialogSink sink;
  TDialogForm form(nullptr);
  TClickCountingForm owned;
  owned.Handle()->setParent(form.Handle(), Qt::Tool);
  owned.Show();
  sink.OnModal = [&](TCustomForm* modal) {
    owned.ClickProbe();
    EXPECT_EQ(owned.Handle()->windowHandle()->transientParent(), form.Handle()->windowHandle());
    modal->SetModalResult(mrOk);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(owned.clicks, 1);
}

TEST(FormModal, TheCallingWindowIsActiveAgainOnceTheFormCloses) {
  TTestDialogSink sink;
  TProbeForm caller(nullptr);
  ASSERT_TRUE(ShowActive(&caller));
  TDialogForm form(nullptr);
  sink.OnModal = [](TCustomForm* modal) {
    EXPECT_TRUE(WaitFor([modal] { return modal->Active(); }));
    modal->SetModalResult(mrOk);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(WaitFor([&caller] { return caller.Active(); }));
  EXPECT_EQ(Screen->ActiveForm(), &caller);
  // A caller gone meanwhile is not looked for.
  auto* gone = new TProbeForm(nullptr);
  ASSERT_TRUE(ShowActive(gone));
  sink.OnModal = [gone](TCustomForm* modal) {
    delete gone;
    modal->SetModalResult(mrOk);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST(FormModal, AVisibleFormCannotBeMadeModal) {
  TDialogForm form(nullptr);
  form.Show();
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(FormClose, CloseQueryAndCloseActions) {
  bool destroyed = false;
  auto* form = new TDialogForm(nullptr);
  // The handler reads nothing of the form: on the stack, a form fires
  // OnDestroy after its derived members are gone.
  form->OnDestroy = [&destroyed](TObject*) { destroyed = true; };
  form->Show();
  form->refusals = 1;
  form->Close();
  EXPECT_TRUE(form->Visible());
  form->closeAction = caNone;
  form->Close();
  EXPECT_TRUE(form->Visible());
  form->closeAction = caHide;
  form->Close();
  EXPECT_FALSE(form->Visible());
  form->Show();
  form->closeAction = caFree;
  form->Close();
  EXPECT_FALSE(destroyed);  // released once the events in hand are done
  Pump();
  EXPECT_TRUE(destroyed);
}

TEST(FormClose, WindowCloseButtonRunsTheProtocol) {
  TDialogForm form(nullptr);
  form.Show();
  form.refusals = 1;
  form.Handle()->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Handle()->isVisible());
  form.Handle()->close();
  EXPECT_FALSE(form.Visible());
}

TEST(FormEvents, CreateFiresOnceAndActivationFollowsTheWindow) {
  int creates = 0;
  class TCounted : public TForm {
  public:
    TCounted(TComponent* owner, int* counter) : TForm(owner) {
      OnCreate = [counter](TObject*) { ++*counter; };
      DoCreate();
      DoCreate();
    }
  };
  TCounted form(nullptr, &creates);
  EXPECT_EQ(creates, 1);
  QStringList log;
  form.OnActivate = [&log](TObject*) { log << QStringLiteral("activate"); };
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(log, QStringList({"activate"}));
  EXPECT_EQ(Screen->ActiveForm(), &form);
  EXPECT_TRUE(form.Active());
}

}  // namespace

namespace {

TEST(FormEvents, DeleteFiresOnDestroyWhileTheDerivedFormIsWhole) {
  class TNamedForm : public TForm {
  public:
    TNamedForm(TComponent* owner, QString* seen) : TForm(owner), label_(QStringLiteral("入库单")) {
      OnDestroy = [this, seen](TObject*) { *seen = label_; };
      DoCreate();
    }

  private:
    QString label_;
  };
  QString seen;
  TCustomForm* form = new TNamedForm(nullptr, &seen);
  delete form;
  EXPECT_EQ(seen, QStringLiteral("入库单"));
}

}  // namespace
