// Pictures of the application, from the icon theme's files or drawn with QPainter.
// Nothing here reads the database or knows a window.
#include "app/images/app_images.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <functional>

namespace {

constexpr int kActionImageBase = 40;
constexpr int kApplicationImageCount = imgFolderOpen + 4;

// Theme names of the rights-controlled actions, by position.
const char* const kActionIcons[] = {
    "accessories-dictionary",  // 计量单位
    "folder-documents",        // 货品类别
    "package-x-generic",       // 货品资料
    "x-office-address-book",   // 供应商
    "system-users",            // 部门员工
    "contact-new",             // 员工职位
    "go-down",                 // 入库登记
    "go-up",                   // 出库登记
    "edit-select-all",         // 库存盘点
    "x-office-document",       // 入库报表
    "x-office-spreadsheet",    // 出库报表
    "task-due",                // 单据未结
    "dialog-warning",          // 库存预警
    "document-page-setup",     // 报表设置
    "dialog-password",         // 密码设置
    "network-server",          // 连接设置
    "security-high",           // 权限设置
    "preferences-system",      // 系统设置
    "drive-harddisk",          // 数据备份恢复
    "text-x-generic",          // 系统日志
    "view-refresh",            // 重新登录
    "system-log-out",          // 系统退出
    "help-browser",            // 帮助
    "help-about",              // 关于
};
constexpr int kActionCount = sizeof(kActionIcons) / sizeof(kActionIcons[0]);

struct TNamedIcon {
  int index;
  const char* themeName;
};
const TNamedIcon kNamedIcons[] = {
    {imgAdd, "list-add"},         {imgRoot, "user-home"},        {imgPrint, "document-print"},
    {imgSave, "document-save"},   {imgRestore, "document-open"}, {imgDelete, "edit-delete"},
    {imgExit, "application-exit"}, {imgFolder, "folder"},        {imgFolderOpen, "folder-open"},
};

// Tool-bar images in button order: navigation, calculator, postal codes,
// calendar, reminders, help, exit.
const char* const kToolbarIcons[] = {
    "user-bookmarks", "accessories-calculator", "emblem-mail", "x-office-calendar",
    "appointment-soon", "help-browser", "application-exit",
};

// Icons are the installed theme's own files (adwaita-icon-theme), found by
// path: the desktop's theme setting, or the lack of a desktop, does not
// change the program's images.
const char* const kIconContexts[] = {"legacy",   "actions",   "apps",   "categories", "devices",
                                     "emblems",  "mimetypes", "places", "status"};
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 256, 512};

// The theme's file of the icon at the size, else at the next larger size.
QString ThemeIconFile(const char* name, int size) {
  static const QStringList themes = QStandardPaths::locateAll(
      QStandardPaths::GenericDataLocation, QStringLiteral("icons/Adwaita"), QStandardPaths::LocateDirectory);
  const QString file = QLatin1String(name) + QStringLiteral(".png");
  for (const int available : kIconSizes) {
    if (available < size) continue;
    for (const QString& theme : themes)
      for (const char* context : kIconContexts) {
        const QString path =
            QStringLiteral("%1/%2x%2/%3/%4").arg(theme).arg(available).arg(QLatin1String(context), file);
        if (QFileInfo::exists(path)) return path;
      }
  }
  return {};
}

QImage Transparent(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A rounded tile in a colour of its own, for a glyph the theme lacks.
QImage DrawnGlyph(int size, int seed) {
  QImage image = Transparent(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = QColor::fromHsv((seed * 47) % 360, 150, 200);
  const qreal m = size / 8.0;
  QRectF tile(m, m, size - 2 * m, size - 2 * m);
  p.setPen(QPen(colour.darker(140), size / 16.0 + 0.5));
  p.setBrush(colour);
  p.drawRoundedRect(tile, size / 5.0, size / 5.0);
  p.setPen(QPen(Qt::white, size / 10.0 + 0.5, Qt::SolidLine, Qt::RoundCap));
  const qreal y = size / 2.0;
  p.drawLine(QPointF(size * 0.32, y), QPointF(size * 0.68, y));
  return image;
}

// The theme's icon at the size (a larger one scaled down).
QImage ThemeGlyph(const char* themeName, int size, int seed) {
  const QImage image(ThemeIconFile(themeName, size));
  if (image.isNull()) return DrawnGlyph(size, seed);
  return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void AddImage(TImageList* list, const QImage& image) {
  TBitmap bitmap;
  bitmap.SetImage(image);
  list->Add(&bitmap, nullptr);
}

void DrawTitleShine(QPainter& p, const QRectF& area) {
  QLinearGradient shine(area.topLeft(), area.bottomLeft());
  shine.setColorAt(0, QColor(255, 255, 255, 90));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(area, shine);
}

// Stacked boxes, a pencil and a sheet: the supplies the program keeps.
void DrawSupplies(QPainter& p, const QPointF& origin, qreal scale) {
  p.save();
  p.translate(origin);
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor boxColours[] = {QColor(214, 160, 90), QColor(196, 140, 72), QColor(226, 178, 110)};
  const QRectF boxes[] = {QRectF(0, 40, 60, 40), QRectF(62, 40, 60, 40), QRectF(30, 0, 60, 40)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(boxColours[i].darker(150), 1.5));
    p.setBrush(boxColours[i]);
    p.drawRect(boxes[i]);
    p.drawLine(QPointF(boxes[i].center().x(), boxes[i].top()),
               QPointF(boxes[i].center().x(), boxes[i].top() + 12));
  }
  p.setPen(QPen(QColor(90, 90, 90), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(130, 10, 46, 62));
  for (int line = 0; line < 5; ++line)
    p.drawLine(QPointF(136, 22 + line * 10), QPointF(170, 22 + line * 10));
  QPainterPath pencil;
  pencil.moveTo(150, 80);
  pencil.lineTo(196, 20);
  pencil.lineTo(204, 26);
  pencil.lineTo(158, 86);
  pencil.lineTo(146, 90);
  pencil.closeSubpath();
  p.setPen(QPen(QColor(120, 80, 10), 1.2));
  p.setBrush(QColor(245, 200, 40));
  p.drawPath(pencil);
  p.restore();
}

// Band height of the drawn pictures. Qt's raster engine spreads a fill of
// 96 lines or more over a pool of threads, whose start costs more than
// these small pictures take to draw on this thread.
constexpr int kBandHeight = 64;

// An opaque picture (a bitmap takes it as it is): a vertical gradient from
// top to bottom, with paint drawing over it.
QImage GradientPicture(int width, int height, const QColor& top, const QColor& bottom,
                       const std::function<void(QPainter&)>& paint) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient fill(0, 0, 0, height);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  for (int band = 0; band < height; band += kBandHeight) {
    p.save();
    p.setClipRect(0, band, width, kBandHeight);
    p.fillRect(image.rect(), fill);
    paint(p);
    p.restore();
  }
  return image;
}

}  // namespace

int ActionImageIndex(int actionPosition) { return kActionImageBase + actionPosition; }

namespace {

std::vector<QImage> ApplicationImages(int size) {
  std::vector<QImage> images(kApplicationImageCount, Transparent(size));
  for (const TNamedIcon& named : kNamedIcons)
    images[named.index] = ThemeGlyph(named.themeName, size, named.index);
  for (int position = 0; position < kActionCount; ++position)
    images[ActionImageIndex(position)] = ThemeGlyph(kActionIcons[position], size, position);
  return images;
}

std::vector<QImage> ToolbarImages(int size) {
  std::vector<QImage> images;
  int seed = 0;
  for (const char* themeName : kToolbarIcons) images.push_back(ThemeGlyph(themeName, size, seed++));
  return images;
}

}  // namespace

void AddImages(TImageList* list, const std::vector<QImage>& images) {
  for (const QImage& image : images) AddImage(list, image);
}

void FillApplicationImages(TImageList* list) {
  list->Clear();
  AddImages(list, ApplicationImages(list->Width()));
}

void FillToolbarImages(TImageList* list) {
  list->Clear();
  AddImages(list, ToolbarImages(list->Width()));
}

std::future<TMainWindowPictures> DrawMainWindowPictures(int applicationImageSize, int toolbarImageSize) {
  return std::async(std::launch::async, [applicationImageSize, toolbarImageSize] {
    return TMainWindowPictures{ApplicationImages(applicationImageSize), ToolbarImages(toolbarImageSize),
                               UserStatusImage(), ClockStatusImage(), DefaultWallpaper()};
  });
}

QImage UserStatusImage() { return ThemeGlyph("avatar-default", 16, 3); }

QImage ClockStatusImage() {
  QImage image = Transparent(16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 120), 1.2));
  p.setBrush(QColor(250, 250, 235));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
  return image;
}

QImage SplashPicture() {
  return GradientPicture(362, 272, QColor(30, 80, 150), QColor(10, 30, 70), [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(300, 60), 160);
    glow.setColorAt(0, QColor(120, 180, 255, 120));
    glow.setColorAt(1, QColor(120, 180, 255, 0));
    // Outside its circle the glow is fully transparent.
    const qreal r = glow.radius();
    p.fillRect(QRectF(glow.center() - QPointF(r, r), QSizeF(2 * r, 2 * r)), glow);
    DrawTitleShine(p, QRectF(0, 0, 362, 110));
    DrawSupplies(p, QPointF(140, 150), 1.0);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 361, 271));
  });
}

// Drawn small and stretched by the window: it is drawn at every start.
QImage DefaultWallpaper() {
  return GradientPicture(640, 480, QColor(236, 244, 252), QColor(180, 206, 232), [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    for (int ring = 0; ring < 6; ++ring) p.drawEllipse(QPointF(560, 425), 75 + ring * 44, 75 + ring * 44);
    DrawSupplies(p, QPointF(400, 295), 1.0);
  });
}

QImage AboutPicture() {
  return GradientPicture(380, 250, QColor(250, 250, 255), QColor(196, 214, 238), [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 380, 64), QColor(30, 80, 150));
    DrawTitleShine(p, QRectF(0, 0, 380, 64));
    DrawSupplies(p, QPointF(18, 110), 0.75);
  });
}

QImage ReminderBackground() {
  return GradientPicture(410, 250, QColor(255, 248, 225), QColor(246, 222, 170), [](QPainter& p) {
    p.fillRect(QRectF(0, 0, 44, 250), QColor(200, 120, 60));
    DrawTitleShine(p, QRectF(0, 0, 44, 250));
  });
}
