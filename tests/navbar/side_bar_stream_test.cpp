// Saving and loading the side bar: the round trip of headers, buttons, look
// and active header, the defined properties, references and bad streams;
// a file saved whole or the old one kept.
#include "side_bar_test_support.h"

#include "navbar/background.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "tests/support/published_defaults.h"
#include "tests/support/save_roads.h"

#include <QtCore/QTemporaryDir>
#include <cstdint>

namespace {

// Works at the level of saved text: a test saves the fixture's bar to a string, may edit that
// string, and loads it into a second bar. Comparing the second bar's own saved text with the first
// shows at once if anything was lost or added.
class SideBarStream : public SideBarFixture {
protected:
  // The bytes are decoded as UTF-8, the same encoding Load writes, so captions outside ASCII
  // survive the trip through a string.
  QString Saved(TnbSideBar& b) {
    TMemoryStream stream;
    b.SaveToStream(stream);
    return QString::fromUtf8(stream.Bytes());
  }

  // Catches nothing: an exception from LoadFromStream reaches the test, which the bad-stream cases
  // rely on.
  void Load(TnbSideBar& b, const QString& text) {
    TBytesStream stream(text.toUtf8());
    b.LoadFromStream(stream);
  }
};

TEST_F(SideBarStream, ARoundTripKeepsHeadersButtonsLookAndTheActiveHeader) {
  bar->SetName(QStringLiteral("Original"));
  Fill({"基本资料", "库存管理", "系统维护"}, 2);
  bar->SetPreSet(psExplorerBar2000);
  bar->Background()->SetColor(clTeal);
  bar->Settings()->Font()->SetColor(clNavy);
  // An apostrophe, a line break and non-ASCII letters in one caption: each could break a quoted
  // string in the text form.
  H(1)->SetCaption(QStringLiteral("It's\n两行"));
  H(2)->SetOpened(false);
  TnbButton* box = B(0, 1);
  box->SetButtonKind(bkCheckBox);
  box->SetCheckState(cbGrayed);
  box->SetHint(QStringLiteral("提示"));
  box->SetName(QStringLiteral("CheckIt"));
  bar->SetActiveHeader(H(1));
  bar->SetAlign(alClient);
  const QString text = Saved(*bar);
  // The root object is saved under this fixed name instead of "Original", and the bar must have
  // its own name back afterwards.
  EXPECT_TRUE(text.startsWith(QStringLiteral("object NBCOMPONENTSAVEDATA: TnbSideBar")));
  EXPECT_EQ(bar->Name(), "Original");

  TnbSideBar loaded(nullptr);
  // A name of its own, so the check after loading can tell "kept" from "taken from the stream".
  loaded.SetName(QStringLiteral("Other"));
  Load(loaded, text);
  EXPECT_EQ(loaded.Name(), "Other");
  ASSERT_EQ(loaded.GetHeaderCount(), 3);
  EXPECT_EQ(loaded.GetHeader(0)->Caption(), "基本资料");
  EXPECT_EQ(loaded.GetHeader(1)->Caption(), "It's\n两行");
  EXPECT_FALSE(loaded.GetHeader(2)->Opened());
  EXPECT_EQ(loaded.GetHeader(0)->GetButton(0)->Caption(), "基本资料 1");
  TnbButton* loadedBox = loaded.GetHeader(0)->GetButton(1);
  EXPECT_EQ(loadedBox->Name(), "CheckIt");
  EXPECT_EQ(loadedBox->ButtonKind(), bkCheckBox);
  EXPECT_EQ(loadedBox->CheckState(), cbGrayed);
  EXPECT_EQ(loadedBox->Hint(), "提示");
  EXPECT_EQ(loaded.ActiveHeader(), loaded.GetHeader(1));
  EXPECT_EQ(loaded.Align(), alClient);
  EXPECT_EQ(loaded.PreSet(), psExplorerBar2000);
  EXPECT_EQ(loaded.ViewStyle(), vsExplorerBar);
  EXPECT_EQ(loaded.Background()->Color(), clTeal);
  EXPECT_EQ(loaded.Settings()->Font()->Color(), clNavy);
  // The test never sets bold, the button view or the blend of 150 itself; values the bar took on
  // by other means must come back too.
  EXPECT_TRUE(loaded.Settings()->Font()->Style().testFlag(fsBold));
  EXPECT_EQ(loaded.Settings()->ButtonView(), bvWindows2000);
  EXPECT_EQ(loaded.GetHeader(0)->Background()->AlphaBlend(), 150);
  EXPECT_FALSE(loaded.IsLoading());
  EXPECT_FALSE(loaded.IsUpdating());
  // Nothing is lost or added: the loaded bar saves the same text.
  EXPECT_EQ(Saved(loaded), text);
}

TEST_F(SideBarStream, SavingWhatWasLoadedGivesTheSameText) {
  Fill({"基本资料"}, 1);
  // Every preset writes its own look; a value equal to a declared default is
  // left out, so it must come back as the value a new bar starts with.
  for (int preset = psOutlook; preset <= psExplorerBar2000; ++preset) {
    // The cast from int relies on the presets having consecutive values from psOutlook to
    // psExplorerBar2000.
    bar->SetPreSet(static_cast<TnbPreSet>(preset));
    for (std::uint8_t alpha : {std::uint8_t(0), std::uint8_t(255)}) {
      // Set after the preset, so that 0 and 255, the ends of the byte's range, are what gets
      // saved.
      bar->Background()->SetAlphaBlend(alpha);
      const QString text = Saved(*bar);
      TnbSideBar loaded(nullptr);
      Load(loaded, text);
      EXPECT_EQ(Saved(loaded), text) << "preset " << preset << ", AlphaBlend " << int(alpha);
    }
  }
}

// A declared default that differs from the constructed value would be left out on saving and come
// back as something else. The comparison with an empty list prints the offending entries on
// failure.
TEST(PublishedDefaults, EveryDeclaredDefaultIsTheConstructedValue) {
  EXPECT_EQ(DefaultsDifferingFromConstruction(), QStringList());
}

TEST_F(SideBarStream, TheDefinedPropertiesAreAlwaysWritten) {
  const QString text = Saved(*bar);
  // The fixture sets alNone and there are no headers yet, so even these plain values must appear
  // in the text.
  EXPECT_TRUE(text.contains(QStringLiteral("AlignInfo = 'alNone'")));
  EXPECT_TRUE(text.contains(QStringLiteral("ActiveIndex = -1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Version = '2.13'")));

  Fill({"a", "b"}, 1);
  bar->SetActiveHeader(H(0));
  QString edited = Saved(*bar);
  edited.replace(QStringLiteral("AlignInfo = 'alNone'"), QStringLiteral("AlignInfo = 'alClient'"));
  // With header 0 active the text holds 0; changing it to -1 must give no active header, although
  // both headers are loaded.
  edited.replace(QStringLiteral("ActiveIndex = 0"), QStringLiteral("ActiveIndex = -1"));
  TnbSideBar loaded(nullptr);
  Load(loaded, edited);
  EXPECT_EQ(loaded.Align(), alClient);
  EXPECT_EQ(loaded.ActiveHeader(), nullptr);
  edited.replace(QStringLiteral("AlignInfo = 'alClient'"), QStringLiteral("AlignInfo = 'alSideways'"));
  edited.replace(QStringLiteral("ActiveIndex = -1"), QStringLiteral("ActiveIndex = 9"));
  // The first load left alClient. Setting alTop gives a value found in neither text, so its
  // survival proves that the unknown name changed nothing.
  loaded.SetAlign(alTop);
  Load(loaded, edited);
  EXPECT_EQ(loaded.Align(), alTop) << "an unknown name leaves Align";
  EXPECT_EQ(loaded.ActiveHeader(), nullptr) << "an index out of range gives none";
}

TEST_F(SideBarStream, ReferencesAreFoundInTheOwner) {
  TComponent owner(nullptr);
  auto* images = new TImageList(&owner);
  images->SetName(QStringLiteral("ImageList1"));
  auto* first = new TnbSideBar(&owner);
  first->SetName(QStringLiteral("SideBar1"));
  first->HeaderImages()->SetNormal(images);
  first->AddHeader()->Images()->SetSmall(images);
  auto* second = new TnbSideBar(&owner);
  second->SetName(QStringLiteral("SideBar2"));
  // Both bars have the same owner, so the name ImageList1 in the text can be resolved to the very
  // same object.
  Load(*second, Saved(*first));
  EXPECT_EQ(second->HeaderImages()->Normal(), images);
  EXPECT_EQ(second->GetHeader(0)->Images()->Small(), images);
  // Both the bar's and the header's reference must be cleared here, or they would point to freed
  // memory.
  delete images;
  EXPECT_EQ(second->HeaderImages()->Normal(), nullptr) << "a freed list is forgotten";
  EXPECT_EQ(second->GetHeader(0)->Images()->Small(), nullptr);

  auto* clash = new TComponent(&owner);
  clash->SetName(QStringLiteral("NBCOMPONENTSAVEDATA"));
  TMemoryStream stream;
  // Saving needs the fixed root name for a moment, and a sibling in the same owner already has it.
  // The save must fail and leave the bar's name as it was.
  EXPECT_THROW(first->SaveToStream(stream), EComponentError);
  EXPECT_EQ(first->Name(), "SideBar1");
}

TEST_F(SideBarStream, BadStreamsRaiseAndCloseTheUpdateBracket) {
  TnbSideBar loaded(nullptr);
  // Three ways to fail: no object at all, an unknown property, and a string left open inside a
  // collection. One bar takes them all, so a bracket left open by one failure would show in the
  // checks after it.
  for (const char* text : {"nonsense", "object X: TnbSideBar\n  Nothing = 1\nend\n",
                           "object X: TnbSideBar\n  Headers = <\n item\n Caption = 'a\n"}) {
    EXPECT_THROW(Load(loaded, QString::fromUtf8(text)), EReadError) << text;
    EXPECT_FALSE(loaded.IsUpdating());
    EXPECT_FALSE(loaded.IsLoading());
  }
  // A well-formed text with an unknown class raises a different exception from a syntax error.
  EXPECT_THROW(Load(loaded, QStringLiteral("object X: TNoSuchBar\nend\n")), EClassNotFound);
}

TEST_F(SideBarStream, FilesRoundTrip) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bar.nbs"));
  Fill({"a", "b"}, 2);
  bar->SaveToFile(file);
  TnbSideBar loaded(nullptr);
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.GetHeaderCount(), 2);
  // Fill numbers buttons from 1 while GetButton counts from 0, so button 1 of the second header is
  // "b 2".
  EXPECT_EQ(loaded.GetHeader(1)->GetButton(1)->Caption(), "b 2");
  EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.nbs"))), EFOpenError);
}

TEST_F(SideBarStream, AFileSaveIsWholeOrKeepsTheOldFile) {
  Fill({"基本资料", "库存管理"}, 3);
  // The helper chooses the path and the lambda only saves there, so the same bar can be saved
  // under whatever conditions the helper sets up.
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile(
      {{"TnbSideBar::SaveToFile", [this](const QString& path) { bar->SaveToFile(path); }}});
}

}  // namespace
