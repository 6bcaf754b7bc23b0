// The header and footer texts of a printed rich edit.
#include "controls/richedit/header_footer.h"

void TdcRTFHeaderFooter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdcRTFHeaderFooter*>(source);
  if (!other) return;
  vertMargin_ = other->vertMargin_;
  leftText_ = other->leftText_;
  centerText_ = other->centerText_;
  rightText_ = other->rightText_;
  font_.Assign(&other->font_);
  lineSeparator_ = other->lineSeparator_;
}
