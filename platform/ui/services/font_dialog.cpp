// The font dialog: Qt's font widget for face, style, size and effects, and
// the named colour list below it.
#include "platform/ui/services/font_dialog.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/application.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QModelIndex>
#include <QtCore/QObject>
#include <QtCore/QtEndian>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QRawFont>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <limits>

namespace {

struct TNamedColor {
  TColor color;
  const char16_t* name;
};

// The named colours, in the order users know.
constexpr TNamedColor kColors[] = {
    {clBlack, u"黑色"},   {clMaroon, u"褐红色"}, {clGreen, u"绿色"},   {clOlive, u"橄榄色"},
    {clNavy, u"藏青色"},  {clPurple, u"紫色"},   {clTeal, u"深青色"},  {clGray, u"灰色"},
    {clSilver, u"银色"},  {clRed, u"红色"},     {clLime, u"酸橙色"},  {clYellow, u"黄色"},
    {clBlue, u"蓝色"},    {clFuchsia, u"紫红色"}, {clAqua, u"水绿色"}, {clWhite, u"白色"},
};

// A face's width class (5 is normal), from its OS/2 table; normal for a
// face without one.
int WidthClass(const QFont& face) {
  const QByteArray table = QRawFont::fromFont(face).fontTable("OS/2");
  return table.size() >= 8 ? qFromBigEndian<quint16>(table.constData() + 6) : 5;
}

// Qt's widget preselects a style by its name, and takes the face's first
// style for a name the face does not use ("Book" where it says "Regular",
// Bold listed first): the face's own name of the style nearest the chosen
// one. The same boldness first (the font chosen keeps bold or not, no more
// of the weight; so never bolder than the face requires), then the same
// slant (oblique is nearer italic than upright is), then the nearest weight
// (the lighter of two), then normal width, then the face's order.
QString NearestStyle(const QString& family, const QFont& chosen) {
  QStringList styles = QFontDatabase::styles(family);
  // Each measure keeps the styles nearest by it for the next one.
  const auto keepNearest = [&](const std::function<int(const QFont&)>& distance) {
    QStringList nearest;
    int best = std::numeric_limits<int>::max();
    for (const QString& style : styles) {
      const int d = distance(QFontDatabase::font(family, style, 12));
      if (d < best) nearest.clear(), best = d;
      if (d == best) nearest << style;
    }
    styles = nearest;
  };
  keepNearest([&](const QFont& face) { return face.bold() != chosen.bold(); });
  keepNearest([&](const QFont& face) {
    if (face.style() == chosen.style()) return 0;
    return face.style() != QFont::StyleNormal && chosen.style() != QFont::StyleNormal ? 1 : 2;
  });
  keepNearest([&](const QFont& face) {
    const int bolder = face.weight() - chosen.weight();
    return 2 * std::abs(bolder) + (bolder > 0);
  });
  keepNearest([](const QFont& face) { return std::abs(WidthClass(face) - 5); });
  return styles.value(0);
}

// The font shown in the family's style nearest the chosen one.
QFont InFace(QFont font, const QString& family, const QFont& chosen) {
  const QString style = NearestStyle(family, chosen);
  const QFont face = style.isEmpty() ? chosen : QFontDatabase::font(family, style, 12);
  font.setFamilies({family});
  font.setStyleName(style);
  font.setWeight(face.weight());
  font.setStyle(face.style());
  return font;
}

// The weight and slant of the font's style.
QFont StyleOf(const TFont& font) {
  QFont style;
  style.setBold(font.Style().testFlag(fsBold));
  style.setItalic(font.Style().testFlag(fsItalic));
  return style;
}

QFont QtFontOf(const TFont& font) {
  QFont result;
  result.setPointSize(font.Size() > 0 ? font.Size() : 9);
  result.setUnderline(font.Style().testFlag(fsUnderline));
  result.setStrikeOut(font.Style().testFlag(fsStrikeOut));
  return InFace(result, font.ToQFont().family(), StyleOf(font));
}

QComboBox* CreateColorBox(TColor current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("colorBox"));
  const TColor rgb = ColorToRGB(current);
  for (const TNamedColor& named : kColors)
    box->addItem(QString::fromUtf16(named.name), static_cast<int>(named.color));
  int index = box->findData(static_cast<int>(rgb));
  if (index < 0) {
    box->addItem(DialogTexts::CustomColor.toString(), static_cast<int>(current));
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
  return box;
}

}  // namespace

// --- TFontDialog ---

TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* value) { font_->Assign(value); }

bool TFontDialog::Execute() {
  TFontDialogForm form(this);
  form.SetCaption(DialogTexts::Font.toString());
  return RunForm(form);
}

// --- TFontDialogForm ---

TFontDialogForm::TFontDialogForm(TFontDialog* dialog) : dialog_(dialog), chosenStyle_(StyleOf(*dialog->Font())) {}

QFontDialog* TFontDialogForm::FontWidget() const {
  return Body() ? Body()->findChild<QFontDialog*>() : nullptr;
}

QComboBox* TFontDialogForm::ColorBox() const {
  return Body() ? Body()->findChild<QComboBox*>(QStringLiteral("colorBox")) : nullptr;
}

QListWidget* TFontDialogForm::FaceNames() const {
  return Body() ? Body()->findChild<QListWidget*>(QStringLiteral("faceNames")) : nullptr;
}

// Qt's widget lists the installed families, the faces the build derives by
// their own names. The offered names take the place of its family list (its
// label, edit and list stand in the first column), and each list follows the
// other: Qt's, hidden, keeps the styles, sizes and sample right. A face
// picked in the names shows the style nearest the one chosen (the font's
// own, or the last picked in the style list, the third column), whatever
// the faces between showed.
void TFontDialogForm::OfferFaceNames(QFontDialog* fonts) {
  auto* grid = qobject_cast<QGridLayout*>(fonts->layout());
  const auto at = [grid](int row, int column = 0) {
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
  };
  auto* label = qobject_cast<QLabel*>(at(0));
  auto* edit = qobject_cast<QLineEdit*>(at(1));
  auto* families = qobject_cast<QListView*>(at(2));
  auto* styles = qobject_cast<QListView*>(at(2, 2));
  if (!label || !edit || !families || !styles) return;  // laid out otherwise: Qt's lists stay
  auto* names = new QListWidget(fonts);
  names->setObjectName(QStringLiteral("faceNames"));
  names->addItems(OfferedFontNames());
  delete grid->replaceWidget(families, names);
  families->hide();
  label->setBuddy(names);
  edit->setFocusProxy(names);
  const bool documents = dialog_->Font()->ForDocuments();
  const auto drawnFamily = [documents](const QString& name) { return MapFontFamilies(name, documents).value(0); };
  const auto showFamily = [names, edit, documents, drawnFamily](const QString& family) {
    const QListWidgetItem* current = names->currentItem();
    if (!current || drawnFamily(current->text()) != family) {
      const QList<QListWidgetItem*> found = names->findItems(OfferedFaceName(family, documents), Qt::MatchFixedString);
      names->setCurrentItem(found.value(0));
    }
    edit->setText(names->currentItem() ? names->currentItem()->text() : family);
  };
  QObject::connect(families->selectionModel(), &QItemSelectionModel::currentChanged, names,
                   [showFamily](const QModelIndex& current) {
                     if (current.isValid()) showFamily(current.data().toString());
                   });
  // The user picks a style in its list, with the mouse or the keys: a style
  // Qt shows for a face picked elsewhere is no choice.
  QObject::connect(styles->selectionModel(), &QItemSelectionModel::currentChanged, fonts,
                   [this, families, styles](const QModelIndex& current) {
                     if (styles->hasFocus() && current.isValid())
                       chosenStyle_ = QFontDatabase::font(families->currentIndex().data().toString(),
                                                          current.data().toString(), 12);
                   });
  QObject::connect(names, &QListWidget::currentTextChanged, fonts,
                   [this, fonts, families, edit, drawnFamily](const QString& name) {
                     const QString family = drawnFamily(name);
                     edit->setText(name);
                     if (name.isEmpty() || families->currentIndex().data().toString() == family) return;
                     fonts->setCurrentFont(InFace(fonts->currentFont(), family, chosenStyle_));
                   });
  // Qt writes the family into the edit as it refills its list: the edit shows the offered name.
  QObject::connect(edit, &QLineEdit::textChanged, names, [names, edit](const QString& text) {
    if (names->currentItem() && text != names->currentItem()->text()) edit->setText(names->currentItem()->text());
  });
  const QList<QListWidgetItem*> own = names->findItems(dialog_->Font()->Name().trimmed(), Qt::MatchFixedString);
  if (own.isEmpty())
    showFamily(families->currentIndex().data().toString());
  else
    names->setCurrentItem(own.first());
}

QDialog* TFontDialogForm::CreateBody(QWidget* parent) {
  auto* body = new TEmbeddedDialog<QDialog>(this, parent);
  auto* layout = new QVBoxLayout(body);

  auto* fonts = new TEmbeddedDialog<QFontDialog>(this, body);
  fonts->setOption(QFontDialog::DontUseNativeDialog);
  fonts->setOption(QFontDialog::NoButtons);
  const TFontDialogOptions options = dialog_->Options();
  fonts->setOption(QFontDialog::MonospacedFonts, options.testFlag(fdFixedPitchOnly));
  fonts->setOption(QFontDialog::ScalableFonts, options.testFlag(fdScalableOnly));
  fonts->setCurrentFont(QtFontOf(*dialog_->Font()));
  OfferFaceNames(fonts);
  layout->addWidget(fonts);

  if (options.testFlag(fdEffects)) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(DialogTexts::FontColor.toString(), body);
    QComboBox* colors = CreateColorBox(dialog_->Font()->Color(), body);
    label->setBuddy(colors);
    row->addWidget(label);
    row->addWidget(colors, 1);
    row->addStretch(2);
    layout->addLayout(row);
  }

  layout->addWidget(CreateOkCancelButtons(body));
  return body;
}

bool TFontDialogForm::CanAccept() {
  QFontDialog* fonts = FontWidget();
  if (!fonts) return false;
  const QFont chosen = fonts->currentFont();
  const int size = chosen.pointSize();
  const int low = dialog_->MinFontSize();
  const int high = dialog_->MaxFontSize();
  if (dialog_->Options().testFlag(fdLimitSize) && ((low > 0 && size < low) || (high > 0 && size > high))) {
    Application->MessageBox(DialogTexts::FontSizeRange.toString().arg(low).arg(high),
                            DialogTexts::Font.toString(), MB_OK | MB_ICONWARNING);
    return false;
  }
  TFont* font = dialog_->Font();
  // The name chosen in the offered names; a face the program named in
  // another spelling keeps that spelling.
  const QListWidget* names = FaceNames();
  if (names && names->currentItem()) {
    if (names->currentItem()->text().compare(font->Name().trimmed(), Qt::CaseInsensitive) != 0)
      font->SetName(names->currentItem()->text());
  } else if (chosen.family() != font->ToQFont().family()) {
    font->SetName(DocumentFaceName(chosen.family()));
  }
  font->SetSize(size);
  TFontStyles style;
  style.setFlag(fsBold, chosen.bold());
  style.setFlag(fsItalic, chosen.italic());
  style.setFlag(fsUnderline, chosen.underline());
  style.setFlag(fsStrikeOut, chosen.strikeOut());
  font->SetStyle(style);
  if (QComboBox* colors = ColorBox()) font->SetColor(static_cast<TColor>(colors->currentData().toInt()));
  return true;
}

// --- Published properties ---

namespace {

const bool font_dialog_registered = [] {
  const TTypeInfo* optionType = RegisterEnumType(
      QStringLiteral("TFontDialogOption"),
      {QStringLiteral("fdAnsiOnly"), QStringLiteral("fdTrueTypeOnly"), QStringLiteral("fdEffects"),
       QStringLiteral("fdFixedPitchOnly"), QStringLiteral("fdForceFontExist"), QStringLiteral("fdNoFaceSel"),
       QStringLiteral("fdNoOEMFonts"), QStringLiteral("fdNoSimulations"), QStringLiteral("fdNoSizeSel"),
       QStringLiteral("fdNoStyleSel"), QStringLiteral("fdNoVectorFonts"), QStringLiteral("fdShowHelp"),
       QStringLiteral("fdWysiwyg"), QStringLiteral("fdLimitSize"), QStringLiteral("fdScalableOnly"),
       QStringLiteral("fdApplyButton")});
  const TTypeInfo* optionsType = RegisterSetType(QStringLiteral("TFontDialogOptions"), optionType);
  const TTypeInfo* deviceType = RegisterEnumType(
      QStringLiteral("TFontDialogDevice"),
      {QStringLiteral("fdScreen"), QStringLiteral("fdPrinter"), QStringLiteral("fdBoth")});
  RegisterClassInfo<TFontDialog, TCommonDialog>(QStringLiteral("TFontDialog"))
      .Property(QStringLiteral("Font"), &TFontDialog::Font, &TFontDialog::SetFont)
      .Property(QStringLiteral("Device"), deviceType, &TFontDialog::Device, &TFontDialog::SetDevice, fdScreen)
      .Property(QStringLiteral("MinFontSize"), &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize, 0)
      .Property(QStringLiteral("MaxFontSize"), &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize, 0)
      .Property(QStringLiteral("Options"), optionsType, &TFontDialog::Options, &TFontDialog::SetOptions,
                TFontDialogOptions(fdEffects));
  return true;
}();

}  // namespace
