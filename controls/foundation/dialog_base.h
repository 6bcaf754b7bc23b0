// Small shared types of the family's dialogs: the base of the dialog
// components, a remembered window rectangle, the family's data source class,
// and the factory of the OK/Cancel/Help buttons of the family's dialogs.
#pragma once

#include "platform/data/data_source.h"
#include "platform/rtl/component.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/core/place_control.h"

class TButton;
class TCustomForm;
class TDataSet;
class TWinControl;

// A non-visual component whose Execute opens its dialog modally.
class TdcCustomDialog : public TComponent {
public:
  using TComponent::TComponent;
  // True when the user confirmed.
  virtual bool Execute() = 0;
  // The data set the dialog works on; null when none.
  virtual TDataSet* GetPrimaryDataSet() = 0;
};

class TdcFormPosition : public TPersistent {
public:
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  void Assign(TPersistent* source) override;
};

class TdcDataSource : public TDataSource {
public:
  using TDataSource::TDataSource;
};

// A new control owned by form on parent at the given place; the forms of
// the family's dialogs are built in code with it.
template <typename T>
T* PlaceDialogControl(TCustomForm* form, TWinControl* parent, int left, int top, int width, int height) {
  return PlaceControl<T>(form, parent, left, top, width, height);
}

// A hidden button of kind bkOK, bkCancel or bkHelp owned and parented by
// form: a bitmap button when GlobalIntl()->OKCancelBitmapped(), else a plain
// one, with the family's captions. The caller places and shows it.
TButton* CreateDialogButton(TCustomForm* form, TBitBtnKind kind);
