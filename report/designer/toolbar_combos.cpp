#include "report/designer/toolbar_combos.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

namespace {

constexpr int RecentFontSlots = 5;

QString DefaultRecentFontKey() { return QStringLiteral("\\Software\\ZoraZerore\\MRUFont"); }

int FontType(const QString& family) {
  const QStringList drawnWith = MapFontFamilies(family, true);
  return QFontDatabase::isScalable(drawnWith.isEmpty() ? family : drawnWith.front()) ? 4 : 0;
}

}  // namespace

TbrComboBox::TbrComboBox(TComponent* owner) : TCustomComboBox(owner) { SetWidth(100); }

TbrFontComboBox::TbrFontComboBox(TComponent* owner) : TbrComboBox(owner), mruRegKey_(DefaultRecentFontKey()) {
  SetReadOnly(true);
  SetDropDownCount(12);
  SetWidth(150);
}

void TbrFontComboBox::SetMRURegKey(const QString& value) {
  mruRegKey_ = value.isEmpty() ? DefaultRecentFontKey() : value;
}

void TbrFontComboBox::PopulateFonts() {
  filling_ = true;
  const QString text = GetText();
  // The faces the table draws with are registered first: registering one
  // later would rebuild the font database under the list.
  for (const QString& mapped : MappedFontNames()) {
    MapFontFamilies(mapped, true);
    MapFontFamilies(mapped, false);
  }
  QStringList names = MappedFontNames();
  for (const QString& family : QFontDatabase::families())
    if (!family.startsWith(QStringLiteral("Velmora "))) names << family;  // derived faces stay behind their names
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  Items()->Clear();
  for (const QString& name : names) Items()->Add(name);
  mruCount_ = -1;
  if (showMRU_) {
    TRegistry registry;
    // Nothing is stored before the first choice.
    const bool stored = registry.OpenKey(mruRegKey_, false);
    for (int slot = RecentFontSlots - 1; stored && slot >= 0; --slot) {
      const QString nameValue = QStringLiteral("Font%1").arg(slot);
      const QString name = registry.ValueExists(nameValue) ? registry.ReadString(nameValue) : QString();
      if (!name.isEmpty() && names.contains(name)) {
        Items()->Insert(0, name);
        ++mruCount_;
        continue;
      }
      registry.WriteString(nameValue, QString());
      registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), 0);
    }
  }
  SetText(text);
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(0);
  filling_ = false;
}

void TbrFontComboBox::ChooseFont(int index) {
  if (index <= 0 || !showMRU_) return;
  const QString name = Items()->Get(index);
  const int first = Items()->IndexOf(name);
  if (first > mruCount_) {
    Items()->Insert(0, name);
    if (mruCount_ > 3)
      Items()->Delete(RecentFontSlots);
    else
      ++mruCount_;
  } else {
    Items()->Move(first, 0);
  }
  SetItemIndex(0);
  WriteRecentFonts();
}

void TbrFontComboBox::WriteRecentFonts() {
  TRegistry registry;
  registry.OpenKey(mruRegKey_, true);
  for (int slot = 0; slot < RecentFontSlots; ++slot) {
    const QString name = slot <= mruCount_ ? Items()->Get(slot) : QString();
    registry.WriteString(QStringLiteral("Font%1").arg(slot), name);
    registry.WriteInteger(QStringLiteral("FontType%1").arg(slot), name.isEmpty() ? 0 : FontType(name));
  }
}

void TbrFontComboBox::Select() {
  if (filling_) return;
  ChooseFont(ItemIndex());
  if (OnFontClick) OnFontClick(this);
  TbrComboBox::Select();
}
