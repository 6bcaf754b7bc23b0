// TbrGEditorForm ("图片"): shows a picture object's picture, loads another
// from a file or the clipboard, or clears it; OK writes it into the object.
#pragma once

#include "platform/ui/core/keys.h"
#include "report/designer/designer_contract.h"

#include <QtCore/QString>
#include <memory>

class TButton;
class TPaintBox;
class TPanel;
class TPicture;

// The designer's roads to a picture file: a file the picture readers cannot
// read is refused with one message that names it and says why, and picture
// stays as it was. Answers whether the file was loaded.
bool LoadPictureOrSayWhy(TPicture& picture, const QString& fileName);

class TbrGEditorForm : public TbrObjEditorForm {
public:
  explicit TbrGEditorForm(TComponent* owner);
  ~TbrGEditorForm() override;

  TModalResult ShowEditor(TbrView* object) override;

  TPanel* ImagePanel;
  TPaintBox* PBox;
  TButton* LoadBtn;
  TButton* ClearBtn;
  TButton* OkBtn;
  TButton* CancelBtn;

  TPicture& Picture() const { return *picture_; }
  // A file the picture readers cannot read is refused with a message that
  // names it and says why; the picture stays.
  void LoadPicture(const QString& fileName);
  // "图片文件 (*.bmp *.jpg ...)|...|所有文件|*.*", over the extensions the readers know.
  static QString PictureFilter();
  // Where the picture is drawn in a box: stretched over it when larger in
  // either direction, else centred at its own size.
  static TRect PictureRect(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight);

private:
  void LoadBtnClick();
  void PaintPicture();
  void FormKeyDown(Word& key, TShiftState shift);

  std::unique_ptr<TPicture> picture_;
};
