// Drag and drop of side-bar buttons: moving, copying and reordering within a
// bar, dropping on another bar, the payloads and the data object's answers.
// The drag loop is replaced by one that hovers and drops on a chosen bar.
#include "side_bar_test_support.h"

#include "navbar/drag_drop.h"
#include "platform/rtl/exceptions.h"

#include <QtWidgets/QApplication>
#include <cstring>

namespace {

// Drag stores the target bar, drop point and keys, then moves the mouse far enough to start a
// drag. The bar calls the loop installed in SetUp, which uses those stored values to hover and
// drop, so the whole drag is over when Drag returns.
class SideBarDragDrop : public SideBarFixture {
protected:
  void SetUp() override {
    Fill({"a", "b", "c"}, 3);
    bar->HandleNeeded();
    previousLoop = SetNbDragLoop([this](TnbSideBar*, const TDragData& data, int allowed) {
      // Taken while the drag is running, because the resource format has no data unless a button
      // is being dragged.
      resourceBlock = data.GetData(NbResourceFormat());
      return HoverAndDrop(data, allowed);
    });
  }
  // The loop is shared by all bars and the installed one captures this fixture, so it must not
  // outlive the test.
  void TearDown() override { SetNbDragLoop(previousLoop); }

  // What the platform's loop does over the target bar: enter, move, drop.
  int HoverAndDrop(const TDragData& data, int allowed) {
    TDropTarget* manager = target->DragDropManager();
    int effect = allowed;
    manager->DragEnter(data, dropShift, dropPoint, effect);
    // The effect goes in as what is allowed and comes out as what was chosen, so it is set again
    // before each call. Otherwise one answer would narrow the next question.
    effect = allowed;
    manager->DragOver(dropShift, dropPoint, effect);
    if (effect == DROPEFFECT_NONE) {  // a refused hover is never dropped on
      manager->DragLeave();
      return DROPEFFECT_NONE;
    }
    effect = allowed;
    manager->Drop(data, dropShift, dropPoint, effect);
    // The source bar learns from this result what became of the drag; a refused one reports no
    // effect.
    return effect;
  }

  // Presses on the source button and moves past the drag threshold.
  void Drag(TnbButton* source, const TPoint& to, TShiftState shift = TShiftState()) {
    // A target chosen by the test stays for its later drags; without one, the bar drops on itself.
    target = target ? target : bar.get();
    dropPoint = to;
    dropShift = shift;
    const TPoint from = Centre(source->ButtonRect());
    Move(from);
    Press(from);
    // Two pixels beyond Qt's own distance make sure that the move counts as a drag. Where the
    // mouse ends up does not matter, since the drop uses dropPoint.
    const int distance = QApplication::startDragDistance() + 2;
    Move(Point(from.X, from.Y + distance), MK_LBUTTON);
    Release(Point(from.X, from.Y + distance));
  }

  QStringList Captions(TnbHeader* header) const {
    QStringList captions;
    for (int i = 0; i < header->ButtonCount(); ++i) captions << header->GetButton(i)->Caption();
    return captions;
  }

  // Three pixels inside the edge is clearly in one half of the button. The lower half inserts
  // after the button, and the upper half of the first button inserts before it.
  static TPoint LowerHalf(const TRect& r) { return {(r.Left + r.Right) / 2, r.Bottom - 3}; }
  static TPoint UpperHalf(const TRect& r) { return {(r.Left + r.Right) / 2, r.Top + 3}; }

  TnbDragLoop previousLoop;
  TnbSideBar* target = nullptr;
  TPoint dropPoint;
  TShiftState dropShift;
  QByteArray resourceBlock;
};

TEST_F(SideBarDragDrop, MovingWithinAHeaderReorders) {
  bar->SetActiveHeader(H(0));
  Layout();
  Drag(B(0, 0), LowerHalf(B(0, 1)->ButtonRect()));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 2", "a 1", "a 3"}));
  EXPECT_FALSE(bar->DraggingButton());
  // The payload: length 24, then the bar record holding the button record.
  ASSERT_EQ(resourceBlock.size(), 28);
  // Seven 32-bit words make up the 28 bytes. Each length counts what follows it: 24 is two words
  // plus 16, 16 is two words plus 8, and 8 is the last two words.
  std::int32_t words[7];
  std::memcpy(words, resourceBlock.constData(), sizeof words);
  EXPECT_EQ(words[0], 24);
  EXPECT_EQ(words[1], 1);
  EXPECT_EQ(words[2], 16);
  EXPECT_EQ(words[3], 2);
  EXPECT_EQ(words[4], 8);
  EXPECT_EQ(words[5], 0);
  EXPECT_EQ(words[6], 0);
}

TEST_F(SideBarDragDrop, CtrlCopiesAfterTheTargetOrBeforeTheFirstButton) {
  bar->SetActiveHeader(H(0));
  Layout();
  Drag(B(0, 0), LowerHalf(B(0, 1)->ButtonRect()), TShiftState(ssCtrl));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 1", "a 2", "a 1", "a 3"}));
  // The copy has shifted the buttons, so their rectangles must be worked out again before the next
  // drag aims at them.
  Layout();
  // Index 3 is now "a 3", since the first copy made the header four buttons long.
  Drag(B(0, 3), UpperHalf(B(0, 0)->ButtonRect()), TShiftState(ssCtrl));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 3", "a 1", "a 2", "a 1", "a 3"}));
}

TEST_F(SideBarDragDrop, MovingToAnotherHeaderCopiesThereAndDeletesTheSource) {
  // This view is needed to have buttons of two headers to drag between, where the other tests work
  // in the active header.
  bar->SetViewStyle(vsExplorerBar);
  Layout();
  Drag(B(0, 1), LowerHalf(B(1, 0)->ButtonRect()));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 1", "a 3"}));
  EXPECT_EQ(Captions(H(1)), QStringList({"b 1", "a 2", "b 2", "b 3"}));
}

TEST_F(SideBarDragDrop, DroppingOnAnEmptyHeaderAddsTheButton) {
  bar->SetViewStyle(vsExplorerBar);
  TnbHeader* empty = bar->AddHeader();
  Layout();
  // There is no button to aim at, so the drop goes to the header's own rectangle.
  Drag(B(0, 0), Centre(empty->HeaderRect()));
  EXPECT_EQ(Captions(empty), QStringList({"a 1"}));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 2", "a 3"}));
}

TEST_F(SideBarDragDrop, ARefusedHoverDropsNothing) {
  bar->SetActiveHeader(H(0));
  Layout();
  bar->OnDragOver = [](TObject*, TObject*, TShiftState, TnbDragState, TPoint, TnbDropMode, int&, bool& accept) {
    // Had the hover been accepted, the drop below "a 3" would have moved "a 1" to the end. The
    // unchanged order shows that neither the insertion nor the deletion took place.
    accept = false;
  };
  Drag(B(0, 0), LowerHalf(B(0, 2)->ButtonRect()));
  EXPECT_EQ(Captions(H(0)), QStringList({"a 1", "a 2", "a 3"}));
}

TEST_F(SideBarDragDrop, ADropOnAnotherBarGoesToItsDragDropEvent) {
  TnbSideBar other(nullptr);
  other.SetAlign(alNone);
  other.SetBounds(200, 0, kBarWidth, kBarHeight);
  other.HandleNeeded();
  TnbHeader* header = other.AddHeader();
  header->AddButton()->SetCaption(QStringLiteral("x"));
  other.SetActiveHeader(header);
  // The other bar is painted once before the drags below read its button's rectangle.
  ASSERT_TRUE(other.PaintBuffer());
  TObject* source = nullptr;
  QList<TClipFormat> formats;
  // -1 is none of the drop effects, so a handler that was not called cannot pass the check.
  int effect = -1;
  other.OnDragDrop = [&](TObject*, TObject* s, const TDragData*, const QList<TClipFormat>& f, TShiftState,
                         TPoint, int& e, TnbDropMode) {
    source = s;
    formats = f;
    effect = e;
  };
  bar->SetActiveHeader(H(0));
  Layout();
  target = &other;
  Drag(B(0, 0), LowerHalf(header->GetButton(0)->ButtonRect()));
  EXPECT_EQ(source, bar.get());
  // With no key held, a button from another bar is copied. That is why the source header still has
  // three.
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(formats, (QList<TClipFormat>{NbReferenceFormat(), NbResourceFormat()}));
  EXPECT_EQ(header->ButtonCount(), 1) << "no internal drop from another bar";
  EXPECT_EQ(H(0)->ButtonCount(), 3) << "a copy leaves the source";

  // Without boInternalDrop the other bar refuses bars of this process.
  other.SetOptions(other.Options() & ~TnbBarOptions(boInternalDrop));
  // Cleared so that a call of the handler during the next drag would show.
  source = nullptr;
  Layout();
  // Shift asks for a move, the effect that would cost the source its button if the drop went
  // through.
  Drag(B(0, 0), LowerHalf(header->GetButton(0)->ButtonRect()), TShiftState(ssShift));
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(other.DragDropManager()->LastResult(), E_ABORT);
  EXPECT_EQ(H(0)->ButtonCount(), 3) << "a refused move deletes nothing";

  // A move that nobody takes deletes nothing either.
  other.SetOptions(other.Options() | boInternalDrop);
  // Now the option permits the drop but no handler takes it, and the source button must stay as
  // well.
  other.OnDragDrop = nullptr;
  Layout();
  Drag(B(0, 0), LowerHalf(header->GetButton(0)->ButtonRect()), TShiftState(ssShift));
  EXPECT_EQ(H(0)->ButtonCount(), 3);
}

TEST_F(SideBarDragDrop, TheDataObjectAnswers) {
  TnbDragDropManager* manager = bar->DragDropManager();
  ASSERT_NE(manager, nullptr);
  std::unique_ptr<TnbEnumFormatEtc> formats;
  ASSERT_EQ(manager->EnumFormatEtc(DATADIR_GET, formats), S_OK);
  std::vector<TnbFormatEtc> listed;
  int fetched = 0;
  // Asking for five of two formats still succeeds, and fetched tells how many came. Only a request
  // at the end of the list gives S_FALSE.
  EXPECT_EQ(formats->Next(5, listed, &fetched), S_OK);
  ASSERT_EQ(fetched, 2);
  EXPECT_EQ(listed[0].cfFormat, NbReferenceFormat());
  EXPECT_EQ(listed[1].cfFormat, NbResourceFormat());
  EXPECT_EQ(formats->Next(1, listed), S_FALSE);
  EXPECT_EQ(formats->Skip(1), S_FALSE);
  EXPECT_EQ(formats->Reset(), S_OK);
  // Skipping exactly to the end succeeds; only a step past it, as before the reset, does not.
  EXPECT_EQ(formats->Skip(2), S_OK);
  // For the set direction there is no list, and the enumerator passed in is cleared.
  EXPECT_EQ(manager->EnumFormatEtc(DATADIR_SET, formats), OLE_S_USEREG);
  EXPECT_EQ(formats, nullptr);

  TnbFormatEtc request;
  request.cfFormat = NbResourceFormat();
  QByteArray medium;
  EXPECT_EQ(manager->GetData(request, medium), E_FAIL) << "no button is being dragged";
  request.cfFormat = NbReferenceFormat();
  // The reference format describes the bar and needs no dragged button, so it answers where the
  // resource format failed.
  ASSERT_EQ(manager->GetData(request, medium), S_OK);
  EXPECT_EQ(medium.size(), 12);
  // From here one field at a time is made wrong, and the medium and aspect are put right again
  // before the next check.
  request.tymed = 4;
  EXPECT_EQ(manager->QueryGetData(request), DV_E_TYMED);
  request.tymed = TYMED_HGLOBAL;
  request.dwAspect = 4;
  EXPECT_EQ(manager->QueryGetData(request), DV_E_DVASPECT);
  request.dwAspect = DVASPECT_CONTENT;
  request.lindex = 0;
  EXPECT_EQ(manager->QueryGetData(request), DV_E_LINDEX);
  // The index is still wrong at this point, yet the answer names the format, so the format is
  // judged first.
  request.cfFormat = 1;
  EXPECT_EQ(manager->QueryGetData(request), DV_E_FORMATETC);

  // A data object offering only Reference answers Resource with DV_E_FORMATETC.
  manager->Formats().Clear();
  TnbFormatEtc reference;
  reference.cfFormat = NbReferenceFormat();
  manager->Formats().Add(reference);
  // A fresh request drops the wrong index left from above, so only the format can be refused.
  request = TnbFormatEtc();
  request.cfFormat = NbResourceFormat();
  EXPECT_EQ(manager->GetData(request, medium), DV_E_FORMATETC);
  try {
    // The list holds a single entry after the Clear and Add, so index 1 is the first bad one.
    manager->Formats().Items(1);
    FAIL() << "no error for a bad index";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "FormatEtcList: Invalid item index.");
  }
}

TEST(SideBarDropEffect, KeysChooseTheEffect) {
  // Opens DropEffect to the test, so the choice can be checked without a drag.
  struct Probe : TnbSideBar {
    using TnbSideBar::DropEffect;
    Probe() : TnbSideBar(nullptr) {}
  } bar;
  TnbSideBar other(nullptr);
  const int all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  // Without keys the source decides: the bar itself moves, while another bar or an unknown source
  // copies. Ctrl and Shift override that in the lines below.
  EXPECT_EQ(bar.DropEffect(&bar, TShiftState(), all), DROPEFFECT_MOVE);
  EXPECT_EQ(bar.DropEffect(&other, TShiftState(), all), DROPEFFECT_COPY);
  EXPECT_EQ(bar.DropEffect(nullptr, TShiftState(), all), DROPEFFECT_COPY);
  EXPECT_EQ(bar.DropEffect(&bar, TShiftState(ssCtrl), all), DROPEFFECT_COPY);
  EXPECT_EQ(bar.DropEffect(&other, TShiftState(ssShift), all), DROPEFFECT_MOVE);
  EXPECT_EQ(bar.DropEffect(&bar, TShiftState(ssCtrl) | ssShift, all), DROPEFFECT_LINK);
  // Both keys ask for a link, but the allowed effects lack it, so the bar falls back to a move.
  EXPECT_EQ(bar.DropEffect(&bar, TShiftState(ssCtrl) | ssShift, DROPEFFECT_COPY | DROPEFFECT_MOVE),
            DROPEFFECT_MOVE);
}

}  // namespace
