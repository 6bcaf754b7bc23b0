// The application's pictures: glyphs of the shared image list and the tool
// bar, the status-bar marks, the splash, the default wallpaper and the about
// box. Glyphs are the installed icon theme's files, read by path whatever the
// desktop's theme (drawn here when a file is missing); the larger pictures
// are always drawn here.
#pragma once

#include <QtGui/QImage>

#include <future>
#include <vector>

class TImageList;

// Indexes of the shared image list that windows name by number.
enum TAppImageIndex {
  imgAdd = 0,
  imgRoot = 12,
  imgPrint = 17,
  imgSave = 21,
  imgRestore = 23,
  imgDelete = 35,
  imgExit = 72,
  imgFolder = 80,
  imgFolderOpen = 92,
};

// Index of the image of the rights-controlled action at a position (0..23).
int ActionImageIndex(int actionPosition);

// Fills a 16 x 16 list with every image of TAppImageIndex and one per
// rights-controlled action; unnamed slots stay empty (transparent).
void FillApplicationImages(TImageList* list);
// Fills a 32 x 32 list with the seven tool-bar images, in button order.
void FillToolbarImages(TImageList* list);

// The pictures the main window takes once the login is done.
struct TMainWindowPictures {
  std::vector<QImage> applicationImages;  // what FillApplicationImages adds
  std::vector<QImage> toolbarImages;      // what FillToolbarImages adds
  QImage userStatus;
  QImage clockStatus;
  QImage wallpaper;
};
// Reads and draws them on a worker thread (nothing there touches a window or
// a font), so that they are ready, or nearly, once the login window closes.
std::future<TMainWindowPictures> DrawMainWindowPictures(int applicationImageSize, int toolbarImageSize);
// Adds images to list in their order.
void AddImages(TImageList* list, const std::vector<QImage>& images);

QImage UserStatusImage();   // 16 x 16
QImage ClockStatusImage();  // 16 x 16
QImage SplashPicture();     // the splash window's size
QImage DefaultWallpaper();
QImage AboutPicture();      // the about box's size
QImage ReminderBackground();  // the reminders dialog's size
