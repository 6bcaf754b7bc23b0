// TdcInplaceEdit: the data grid's cell editor. Typing is checked against the
// picture mask of the cell's field (the family's picture language): a key
// that makes the text wrong at its end is dropped with a beep, literals are
// filled in, and OnCheckValue hears whether the text passes. It wraps its
// text when the grid wraps cell texts (URL-link cells excepted).
#pragma once

#include "platform/ui/grids/inplace_edit.h"

#include <memory>

class TdcCustomDBGrid;
class TdcDBPicture;

class TdcInplaceEdit : public TInplaceEdit {
public:
  explicit TdcInplaceEdit(TdcCustomDBGrid* grid);
  ~TdcInplaceEdit() override;

  TdcDBPicture* Picture() const { return picture_.get(); }
  TdcCustomDBGrid* DBGrid() const { return dbGrid_; }
  // The field's PictureMasks entry asks for its mask (its second flag).
  bool MaskInUse() const { return maskInUse_; }
  bool WordWrap() const { return wordWrap_; }
  // A wrapping editor is a multi-line edit: a change makes the window again.
  void SetWordWrap(bool value);

  // Loads the cell's text, then the picture mask of the cell's field.
  void UpdateContents() override;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void KeyUp(Word& key, TShiftState shift) override;

private:
  void LoadPicture();
  // Types a printable key through the mask; false when the key goes on to
  // the edit unchanged.
  bool TypeThroughMask(QChar key);

  TdcCustomDBGrid* dbGrid_;
  std::unique_ptr<TdcDBPicture> picture_;
  bool maskInUse_ = true;
  bool wordWrap_;
};
