// The family's data navigator: a panel of buttons that move through and edit
// the data set of a data source, keep a bookmark per data set and run the
// family's filter, record-view, locate and search dialogs.
//
// Invariants the code relies on:
//  1. The navigator's buttons are its TdcNavButton children, in the order of
//     its button list (Index); no other child is accepted.
//  2. Buttons are owned by the navigator's owner, so a form frees them with
//     its other components; the navigator only parents them.
//  3. At most one bookmark per data set; a data set that is freed or closes
//     loses its bookmark.
#pragma once

#include "controls/foundation/transparent_panel.h"
#include "controls/foundation/speed_button.h"
#include "platform/data/data_set.h"
#include "platform/rtl/persistent.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TImageList;
class TTimer;
class TdcCustomDialog;
class TdcDBNavigator;
class TdcNavButtons;
struct TTypeInfo;
class TdcNavDataLink;

enum TdcNavButtonStyle : unsigned char {
  nbsFirst, nbsPrior, nbsNext, nbsLast, nbsInsert, nbsDelete, nbsEdit, nbsPost, nbsCancel,
  nbsRefresh, nbsPriorPage, nbsNextPage, nbsSaveBookmark, nbsRestoreBookmark,
  nbsFilterDialog, nbsRecordViewDialog, nbsLocateDialog, nbsSearchDialog, nbsCustom
};
// A set of styles: bit n stands for the style of ordinal n.
using TdcNavButtonSet = unsigned;
constexpr TdcNavButtonSet NavButtonBit(TdcNavButtonStyle style) { return 1u << style; }
// The registered "TdcNavButtonSet" type of published sets of styles.
const TTypeInfo* NavButtonSetType();
// Styles 0 to 13: the buttons a navigator makes by itself.
constexpr TdcNavButtonSet kDefaultNavButtons = (1u << (nbsRestoreBookmark + 1)) - 1;

bool IsDialogStyle(TdcNavButtonStyle style);
// The moving styles repeat while held down.
bool IsRepeatingStyle(TdcNavButtonStyle style);
// The style's name without "nbs" ("First", "SaveBookmark").
QString NavButtonStyleName(TdcNavButtonStyle style);

// Why the buttons' states are refreshed, in the order the data link reports.
enum TdcUpdateCause { ucDataSetChange, ucEditingChange, ucActiveChange, ucRefresh };

enum TdcNavigatorLayout { nlHorizontal, nlVertical };
enum TdcAutosizeStyle { asSizeNavigator, asSizeNavButtons, asNone };

enum TdcNavigatorOption : unsigned { noConfirmDelete = 0x1, noUseInternationalText = 0x2 };
Q_DECLARE_FLAGS(TdcNavigatorOptions, TdcNavigatorOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcNavigatorOptions)

class TdcNavRepeatInterval : public TPersistent {
public:
  int InitialDelay = 500;  // ms before the first repeat
  int Interval = 100;      // ms between repeats
  void Assign(TPersistent* source) override;
};

using TdcAfterCreateDialogEvent = std::function<void(TdcCustomDialog* Dialog)>;
using TdcNavUpdateStateEvent =
    std::function<void(TdcDBNavigator* Navigator, class TdcNavButton* Button, TdcUpdateCause Cause)>;

class TdcNavButton : public TdcSpeedButton {
public:
  explicit TdcNavButton(TComponent* owner);
  ~TdcNavButton() override;

  TdcNavButtonStyle Style() const { return style_; }
  void SetStyle(TdcNavButtonStyle value);
  // Position among the navigator's buttons; EInvalidOperation when the button
  // is not among them.
  int Index() const;
  void SetIndex(int value);
  // The button starts a new row (column when vertical).
  bool LineBreak() const { return lineBreak_; }
  void SetLineBreak(bool value);
  // The dialog a dialog style runs; setting one takes the style of its class.
  TdcCustomDialog* Dialog() const { return dialog_; }
  void SetDialog(TdcCustomDialog* value);

  TdcDBNavigator* Navigator() const;
  // The navigator's buttons; a button outside a navigator shows an error
  // through the application and aborts.
  TdcNavButtons* Buttons() const;
  // The dialog of a dialog style: Dialog, else one of the style's class
  // already owned for the data set, else a new one (null for other styles).
  TdcCustomDialog* GetDialog();
  // The hint from the texts object (MoveBy put into the page hints).
  QString GetDefaultHint() const;
  // The style's hint of the texts object, whatever Hint holds.
  QString InternationalHint() const;
  // Sets Enabled by the style's rule, after OnUpdateState had its say.
  virtual void UpdateState(TdcUpdateCause cause);

  // -1 while the button shows the navigator's own glyph.
  int GetImageIndex() const override;
  // -1 restores the navigator's glyph; another index takes its ImageList.
  void SetImageIndex(int value) override;

  void Click() override;
  void SetParent(TWinControl* parent) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  TdcAfterCreateDialogEvent OnAfterCreateDialog;
  TNotifyEvent OnRowChanged;
  TdcNavUpdateStateEvent OnUpdateState;

protected:
  virtual void SetDefaultGlyph();
  virtual void StartRepeat();
  virtual void StopRepeat();
  virtual void RepeatTimerExpired();
  // The default component name: navigator name + style name.
  virtual QString MakeDefaultName() const;
  void RefreshTransparentBackground();

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;

private:
  friend class TdcNavButtons;
  void RunAction(TDataSet* dataSet);
  bool RuleEnables() const;

  TdcNavButtonStyle style_ = nbsCustom;
  TdcCustomDialog* dialog_ = nullptr;
  TTimer* repeatTimer_ = nullptr;
  bool lineBreak_ = false;
  bool defaultGlyph_ = false;  // showing the navigator's glyph of the style
};

// The buttons of one navigator, in Index order (invariant 1).
class TdcNavButtons : public TPersistent {
public:
  explicit TdcNavButtons(TdcDBNavigator* navigator);

  TdcDBNavigator* Navigator() const { return navigator_; }
  int Count() const { return static_cast<int>(buttons_.size()); }
  // EInvalidOperation "Index of Buttons[] out of range".
  TdcNavButton* Items(int index) const;
  // Visible buttons only; EInvalidOperation "Index of VisibleButtons[] out of range".
  TdcNavButton* VisibleItems(int index) const;
  int VisibleCount() const;

  // A new button of the style (with its dialog for a dialog style), placed last.
  TdcNavButton* AddButton(TdcNavButtonStyle style, TdcCustomDialog* dialog = nullptr);
  // The fourteen default buttons, in the order users know.
  void CreateDefaultButtons();
  // The four dialog buttons.
  void AddDialogButtons();
  // Frees every button, last first.
  void Clear();
  void ShowButton(TdcNavButtonStyle style);
  void HideButton(TdcNavButtonStyle style);
  bool IsHiddenButton(TdcNavButtonStyle style) const;

  // An update bracket holds back Arrange.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() { --updateCount_; }
  // The visible button reaching lowest (rightmost); null without one.
  TdcNavButton* LowestButton() const;
  TdcNavButton* RightmostButton() const;
  // The visible button other than except under the point, or null.
  TdcNavButton* ButtonAt(const TdcNavButton* except, int x, int y) const;

  // Sizes and arranges in the order the autosize style asks.
  void Relayout();
  // Places the visible buttons in rows (columns) from the border.
  void Arrange();
  void UpdateStates(TdcUpdateCause cause);

private:
  friend class TdcDBNavigator;
  friend class TdcNavButton;
  void Inserted(TdcNavButton* button);
  void Removed(TdcNavButton* button);
  void Move(TdcNavButton* button, int index);
  int IndexOf(const TdcNavButton* button) const;

  TdcDBNavigator* navigator_;
  std::vector<TdcNavButton*> buttons_;
  int updateCount_ = 0;
};

class TdcDBNavigator : public TdcCustomTransparentPanel {
public:
  explicit TdcDBNavigator(TComponent* owner);
  ~TdcDBNavigator() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  TdcNavButtons* Buttons() const { return buttons_.get(); }
  TdcNavigatorLayout Layout() const { return layout_; }
  void SetLayout(TdcNavigatorLayout value);
  TdcAutosizeStyle AutosizeStyle() const { return autosizeStyle_; }
  void SetAutosizeStyle(TdcAutosizeStyle value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  // Image list of the buttons that take an explicit image index.
  TImageList* ImageList() const { return imageList_; }
  void SetImageList(TImageList* value);
  // Records per page move; the page buttons move by its absolute value.
  int MoveBy() const { return moveBy_; }
  void SetMoveBy(int value);
  // noConfirmDelete: Delete asks first.
  TdcNavigatorOptions Options() const { return options_; }
  void SetOptions(TdcNavigatorOptions value);
  TdcNavRepeatInterval* RepeatInterval() const { return repeatInterval_.get(); }
  // While transparent, a button's change repaints what lies under it, erased first when set.
  bool TransparentClearsBackground() const { return transparentClearsBackground_; }
  void SetTransparentClearsBackground(bool value) { transparentClearsBackground_ = value; }
  // Kept for stored forms; themed painting is never used.
  bool DisableThemes() const { return disableThemes_; }
  void SetDisableThemes(bool value) { disableThemes_ = value; }
  // The styles 0 to 13 that have a button; setting shows or makes them and hides the others.
  TdcNavButtonSet VisibleButtons() const;
  void SetVisibleButtons(TdcNavButtonSet value);

  // The data source's data set. Without one: null, or with raise an
  // EInvalidOperation.
  TDataSet* GetDataSet(bool raise) const;
  // Takes component's published DataSource when it has one, or when force.
  void SetDataSourceFromComponent(TComponent* component, bool force);

  // --- Bookmarks, one per data set ---
  void StoreBookmark(TDataSet* dataSet);
  // The stored bookmark when the data set still finds it valid, else null.
  const TBookmark* StoredBookmark(TDataSet* dataSet) const;
  void DropBookmarks(TDataSet* dataSet);

  // The number of bevels (inner, outer) drawn: the buttons' margin.
  int BevelCount() const;
  // Total width of the visible buttons.
  int ButtonsWidth() const;
  // Sizes the navigator or its buttons by AutosizeStyle.
  void AutoSize();

  void SetEnabled(bool value) override;
  void SetName(const QString& newName) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;

  // The one image list of the navigator's glyphs: style s has images 2s
  // (enabled) and 2s + 1 (disabled).
  static TImageList* DefaultGlyphs();

protected:
  void Paint() override;
  void WMSize(TMessage& message) override;
  void CMDialogChar(TMessage& message) override;

private:
  friend class TdcNavDataLink;
  friend class TdcNavButton;
  friend class TdcNavButtons;
  void DataSetChanged();
  void EditingChanged();
  void ActiveChanged();
  void RefreshButtons() { buttons_->UpdateStates(ucRefresh); }
  bool LinkActive() const;
  bool LinkEditing() const;
  void SizeNavigatorAroundButtons();
  void ShareClientAmongButtons();
  // Grows the navigator to take in a button placed outside it.
  void TakeInButton(TdcNavButton* button);

  struct NavBookmark {
    TDataSet* dataSet;
    TBookmark bookmark;
  };
  std::unique_ptr<TdcNavButtons> buttons_;
  std::unique_ptr<TdcNavDataLink> dataLink_;
  std::unique_ptr<TdcNavRepeatInterval> repeatInterval_;
  std::vector<NavBookmark> bookmarks_;
  TImageList* imageList_ = nullptr;
  TdcNavigatorLayout layout_ = nlHorizontal;
  TdcAutosizeStyle autosizeStyle_ = asSizeNavigator;
  TdcNavigatorOptions options_ = noConfirmDelete;
  int moveBy_ = 10;
  bool flat_ = true;
  bool transparentClearsBackground_ = false;
  bool disableThemes_ = false;
  bool painting_ = false;
  bool painted_ = false;
};
