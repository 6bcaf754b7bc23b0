// The designer window's formatting commands (font style, text alignment,
// frame sides) and its alignment palette, each one undo step.
#include "report/designer/designer_form.h"

#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/font_dialog.h"
#include "report/designer/designer_page.h"
#include "report/designer/inspector.h"
#include "report/engine/page.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Alignment packs three settings into one number: bits 0 and 1 hold the horizontal alignment, bit
// 2 the rotation, bits 3 and 4 the vertical alignment. 0x0E, for instance, is 8 + 4 + 2: vertical
// 1, rotated, horizontal 2. Each setter clears only its own bits, so the other two settings
// survive.
constexpr int kHorizontalBits = 3;
constexpr int kRotatedBit = 4;
constexpr int kVerticalBits = 0x18;

bool IsBand(const TbrView* object) { return dynamic_cast<const TbrBandView*>(object) != nullptr; }

// By coordinate as a number (negative ones first), duplicates kept in their order.
void SortBy(std::vector<TbrView*>& objects, int TbrView::*coordinate) {
  std::stable_sort(objects.begin(), objects.end(),
                   [coordinate](const TbrView* a, const TbrView* b) { return a->*coordinate < b->*coordinate; });
}

}  // namespace

// The common path of the formatting commands: it checks the permission, drops the objects that may
// not change, records the rest as one edit and only then applies the change. The callback also
// gets objects that are not text, so a text-only change has to test the type itself.
void TbrDesignerForm::FormatSelection(const std::function<void(TbrView&)>& change) {
  if (!Allows(drProperties)) return;
  std::vector<TbrView*> objects = state_.Selection();
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const TbrView* o) { return IsBand(o) || (o->Restrictions & rfDontModify); }),
                objects.end());
  // Returning before RecordEdit keeps a command that can change nothing from leaving an empty undo
  // step.
  if (objects.empty()) return;
  // The edit has to be recorded while the objects still hold their old values; after the loop
  // there would be nothing left to go back to.
  RecordEdit(objects);
  for (TbrView* object : objects) change(*object);
  RedrawPage();
  RefreshInspector();
}

// Takes the defaults from the last selected object as it stands now, so callers run it after
// FormatSelection. If that object refused the change, its unchanged style is what gets remembered;
// if it is no text object, or nothing is selected, the defaults stay.
void TbrDesignerForm::RememberTextStyle() {
  const std::vector<TbrView*> selection = state_.Selection();
  const auto* memo = selection.empty() ? nullptr : dynamic_cast<const TbrMemoView*>(selection.back());
  if (!memo) return;
  TbrInsertionDefaults& style = InsertionDefaults();
  style.FontStyle = memo->Font().Style();
  style.MemoAlignment = memo->Alignment;
}

// Only the one flag is set or cleared in each object's own style set, so making a mixed selection
// bold keeps the italics where they were.
void TbrDesignerForm::SetFontStyle(TFontStyle style, bool on) {
  FormatSelection([style, on](TbrView& object) {
    auto* memo = dynamic_cast<TbrMemoView*>(&object);
    if (!memo) return;
    TFontStyles styles = memo->Font().Style();
    styles.setFlag(style, on);
    memo->Font().SetStyle(styles);
  });
  RememberTextStyle();
}

// Replaces the two low bits only: with Alignment 0x0D and horizontal 2, clearing gives 0x0C and
// the result is 0x0E, still rotated and with the same vertical value.
void TbrDesignerForm::SetTextAlignment(int horizontal) {
  FormatSelection([horizontal](TbrView& object) {
    if (auto* memo = dynamic_cast<TbrMemoView*>(&object))
      memo->Alignment = (memo->Alignment & ~kHorizontalBits) | (horizontal & kHorizontalBits);
  });
  RememberTextStyle();
}

// Seeded from the top selected text object; each attribute changed in the
// dialog goes to every selected text object, the others keep their own.
void TbrDesignerForm::EditFont() {
  const std::vector<TbrView*> selection = state_.Selection();
  TbrMemoView* seed = nullptr;
  // The loop runs on without a break, so the last text object in selection order becomes the seed.
  for (TbrView* object : selection)
    if (auto* memo = dynamic_cast<TbrMemoView*>(object)) seed = memo;
  // The dialog needs the editors permission and a seed whose contents may be edited;
  // FormatSelection then applies its own checks to each object.
  if (!seed || !Allows(drEditors) || (seed->Restrictions & rfDontEditContents)) return;
  TFont before;
  // A copy is needed because the seed is usually among the objects changed below; comparing with
  // its live font would make later differences vanish once the seed had been updated.
  before.Assign(&seed->Font());
  TFontDialog dialog(this);
  dialog.SetFont(&before);
  if (!dialog.Execute()) return;
  // This refers to the dialog's own font, so the dialog has to stay alive until the last use of
  // it.
  const TFont& chosen = *dialog.Font();
  FormatSelection([&before, &chosen](TbrView& object) {
    auto* memo = dynamic_cast<TbrMemoView*>(&object);
    if (!memo) return;
    TFont& font = memo->Font();
    // Comparing with the font from before the dialog tells what the user changed. With a seed of
    // size 10 and another object of size 12, choosing 14 sets both to 14, while their differing
    // font names stay.
    if (chosen.Name() != before.Name()) font.SetName(chosen.Name());
    if (chosen.Size() != before.Size()) font.SetSize(chosen.Size());
    if (chosen.Color() != before.Color()) font.SetColor(chosen.Color());
    if (chosen.Style() != before.Style()) font.SetStyle(chosen.Style());
    if (chosen.Charset() != before.Charset()) font.SetCharset(chosen.Charset());
  });
  if (chosen.Charset() != before.Charset()) InsertionDefaults().Charset = chosen.Charset();
}

// The shift binds tighter than the mask, so vertical 2 becomes 16 and is then limited to the two
// vertical bits.
void TbrDesignerForm::SetVerticalAlignment(int vertical) {
  FormatSelection([vertical](TbrView& object) {
    if (auto* memo = dynamic_cast<TbrMemoView*>(&object))
      memo->Alignment = (memo->Alignment & ~kVerticalBits) | (vertical << 3 & kVerticalBits);
  });
  RememberTextStyle();
}

void TbrDesignerForm::SetRotated(bool on) {
  FormatSelection([on](TbrView& object) {
    if (auto* memo = dynamic_cast<TbrMemoView*>(&object))
      memo->Alignment = on ? (memo->Alignment | kRotatedBit) : (memo->Alignment & ~kRotatedBit);
  });
  RememberTextStyle();
}

// Either decimal separator; a text that is no number changes nothing.
void TbrDesignerForm::SetFrameWidth(const QString& text) {
  bool number = false;
  // The text is copied first because replace works in place. "0,5" and " 0.5 " both give 0.5; zero
  // is accepted, a negative width is not.
  const float width = QString(text).replace(u',', u'.').trimmed().toFloat(&number);
  if (!number || width < 0) return;
  FormatSelection([width](TbrView& object) { object.FrameWidth = width; });
  TbrInsertionDefaults& style = InsertionDefaults();
  const std::vector<TbrView*> selection = state_.Selection();
  // Lines keep a default width of their own, so the type of the last selected object decides which
  // default takes the new value. Without a selection it is the frame default.
  const bool line = !selection.empty() && selection.back()->TypeCode == brtype::Line;
  (line ? style.LineWidth : style.FrameWidth) = width;
}

// Place and size to the nearest grid step (halves to the even step); no size becomes 0.
void TbrDesignerForm::FitToGrid() {
  const int grid = state_.GridSize;
  // With a grid of 8, 12 is 1.5 steps and goes to 16, and 20 is 2.5 steps and also goes to 16. A
  // width of 3 rounds to 0 and is raised to 8 below.
  const auto nearest = [grid](int value) { return static_cast<int>(std::nearbyint(double(value) / grid)) * grid; };
  FormatSelection([&nearest, grid](TbrView& object) {
    object.Left = nearest(object.Left);
    object.Top = nearest(object.Top);
    object.Width = std::max(nearest(object.Width), grid);
    object.Height = std::max(nearest(object.Height), grid);
  });
}

void TbrDesignerForm::SetFrameStyle(std::uint16_t style) {
  FormatSelection([style](TbrView& object) { object.FrameStyle = style; });
}

// The sides argument is a mask of one or more frame bits; bits outside it keep their value, so one
// call can serve a single side or all four.
void TbrDesignerForm::SetFrameSides(std::uint16_t sides, bool on) {
  FormatSelection([sides, on](TbrView& object) {
    object.FrameTyp = on ? (object.FrameTyp | sides) : (object.FrameTyp & ~sides);
  });
}

// Moves the selected objects along one axis. The reference is the last selected object; objects
// that may not move still count towards the number needed and towards the extent of the selection,
// but keep their place.
void TbrDesignerForm::AlignSelection(int command) {
  if (!Allows(drMove)) return;
  const std::vector<TbrView*> selection = state_.Selection();
  if (selection.empty()) return;
  const auto band = std::find_if(selection.begin(), selection.end(), IsBand);
  // With a band in the selection, the left and right commands lay out the objects inside that band
  // instead, whether or not these are selected. The first selected band is the one used.
  if ((command == AlignLeftEdges || command == AlignRightEdges) && band != selection.end()) {
    LayBandRow(**band, command == AlignLeftEdges);
    return;
  }
  std::vector<TbrView*> objects;
  std::copy_if(selection.begin(), selection.end(), std::back_inserter(objects),
               [](const TbrView* o) { return MayMove(*o); });
  const int count = static_cast<int>(selection.size());
  // Centring on the page makes sense for one object, aligning needs a second one to align to, and
  // spacing needs one between two outer ones. The 3 also keeps the division by count - 1 below
  // away from zero.
  const int needed = command == CenterHorizontally || command == CenterVertically ? 1
                     : command == SpaceHorizontally || command == SpaceVertically ? 3
                                                                                     : 2;
  if (count < needed || objects.empty()) return;
  RecordEdit(objects);
  const TbrView& ref = *selection.back();
  // This relies on the order of the command values: the horizontal commands must come up to
  // AlignRightEdges and the vertical ones after it. The member pointers then let each pair of
  // cases share its arithmetic.
  const bool horizontal = command <= AlignRightEdges;
  int TbrView::*position = horizontal ? &TbrView::Left : &TbrView::Top;
  int TbrView::*size = horizontal ? &TbrView::Width : &TbrView::Height;
  switch (command) {
    case AlignLeftEdges:
    case AlignTops:
      // The reference may be in the list too. In this and the next two formulas its own result
      // equals its present position, so the order of the loop does not matter.
      for (TbrView* o : objects) o->*position = ref.*position;
      break;
    case AlignHorizontalCentres:
    case AlignVerticalCentres:
      // Both halves are cut to whole pixels: a reference at 100 with size 50 puts an object of
      // size 31 at 100 + 25 - 15 = 110.
      for (TbrView* o : objects) o->*position = ref.*position + ref.*size / 2 - o->*size / 2;
      break;
    case AlignRightEdges:
    case AlignBottomEdges:
      for (TbrView* o : objects) o->*position = ref.*position + ref.*size - o->*size;
      break;
    case CenterHorizontally:
    case CenterVertically: {
      int low = selection.front()->*position, high = low + selection.front()->*size;
      for (const TbrView* o : selection) {
        low = std::min(low, o->*position);
        high = std::max(high, o->*position + o->*size);
      }
      const int room = horizontal ? pageView_->Width() : pageView_->Height();
      // One shift for all objects keeps their places relative to each other. With an extent of 100
      // to 300 on a page of 800, the shift is 100 + (200 - 800) / 2 = -200, and the group ends up
      // at 300 to 500.
      const int shift = low + (high - low - room) / 2;
      for (TbrView* o : objects) o->*position -= shift;
      break;
    }
    case SpaceHorizontally:
    case SpaceVertically: {
      std::vector<TbrView*> sorted = selection;
      SortBy(sorted, position);
      // Spaces the positions, not the gaps between the objects. Three objects at 10, 20 and 100
      // get a step of 45, which moves the middle one to 55; the outer two stay, and a remainder of
      // the division falls into the last gap.
      const int step = (sorted.back()->*position - sorted.front()->*position) / (count - 1);
      for (int i = 1; i + 1 < count; ++i)
        if (MayMove(*sorted[i])) sorted[i]->*position = sorted[i - 1]->*position + step;
      break;
    }
  }
  RedrawPage();
  RefreshInspector();
}

namespace {

// A rectangle along the arrow's axis (a) and across it (b).
struct TbrAxisBox {
  int a0, a1, b0, b1;
};

// Swapping the axes here lets the search and the placement be written once for all four arrow
// directions.
TbrAxisBox AlongAxis(const TbrView& o, bool horizontal) {
  return horizontal ? TbrAxisBox{o.Left, o.Left + o.Width, o.Top, o.Top + o.Height}
                    : TbrAxisBox{o.Top, o.Top + o.Height, o.Left, o.Left + o.Width};
}

// How far a candidate lies from the selected object in the arrow's direction.
struct TbrNearness {
  bool beside;   // no overlap across the axis: a touching edge counts as beside
  int distance;  // along the axis plus the offset across it, never negative
  // Whether the candidate is beside is compared first, so an overlapping object at distance 300
  // still beats one beside the selection at distance 5.
  bool operator<(const TbrNearness& other) const {
    return beside != other.beside ? other.beside : distance < other.distance;
  }
};

// None when the candidate does not lie ahead. An object overlapping the
// selection across the axis is nearer than any beside it: users expect the
// arrow to stay in the row or column they are in.
std::optional<TbrNearness> NearnessAhead(const TbrAxisBox& s, const TbrAxisBox& c, bool forward) {
  // The offset across is the gap when the two do not overlap, 0 when the candidate spans the whole
  // selection, and otherwise the difference between their starting edges.
  int across;
  if (c.b1 <= s.b0) across = s.b0 - c.b1;
  else if (c.b0 >= s.b1) across = c.b0 - s.b1;
  else across = c.b0 <= s.b0 && c.b1 >= s.b1 ? 0 : std::abs(c.b0 - s.b0);
  const bool beside = c.b1 <= s.b0 || c.b0 >= s.b1;
  // Going forward, the starting edges decide what is ahead. For a selection from 100 to 200, a
  // candidate starting at 230 has distance 30 (edge to edge), while one starting at 150 overlaps
  // and is measured start to start, 50.
  if (forward) {
    if (c.a0 <= s.a0) return std::nullopt;
    return TbrNearness{beside, across + (c.a0 < s.a1 ? c.a0 - s.a0 : c.a0 - s.a1)};
  }
  // Going back is the mirror image: the far edges decide, and an overlapping candidate is measured
  // from far edge to far edge.
  if (c.a1 >= s.a1) return std::nullopt;
  return TbrNearness{beside, across + (s.a0 < c.a1 ? s.a1 - c.a1 : s.a0 - c.a1)};
}

}  // namespace

// Needs exactly one selected object. Without place the nearest object ahead becomes the selection;
// with it the selected object moves up against that neighbour.
void TbrDesignerForm::JumpToNearest(int dx, int dy, bool place) {
  const std::vector<TbrView*> selection = state_.Selection();
  if (selection.size() != 1) return;
  TbrView& selected = *selection.front();
  const bool horizontal = dx != 0;
  // The sum gives the direction because one of dx and dy is expected to be zero.
  const bool forward = dx + dy > 0;
  const TbrAxisBox s = AlongAxis(selected, horizontal);
  // The first of equally near candidates wins; one 10000 pixels away or more never does.
  TbrView* nearest = nullptr;
  TbrNearness best{true, 10000};
  TbrPage& page = *CurPage();
  for (int i = 0; i < page.Count(); ++i) {
    TbrView* candidate = page.Object(i);
    if (candidate->Selected || IsBand(candidate)) continue;
    const std::optional<TbrNearness> nearness = NearnessAhead(s, AlongAxis(*candidate, horizontal), forward);
    // The distance needs its own test: an overlapping candidate would rank before the starting
    // value of best however far away it is.
    if (nearness && nearness->distance < 10000 && *nearness < best) {
      best = *nearness;
      nearest = candidate;
    }
  }
  if (!nearest) return;
  if (!place) {
    state_.Select(nearest);
    RefreshInspector();
    return;
  }
  if (!MayMove(selected)) return;
  const TbrAxisBox c = AlongAxis(*nearest, horizontal);
  int TbrView::*position = horizontal ? &TbrView::Left : &TbrView::Top;
  const int size = s.a1 - s.a0;
  int target = s.a0;
  // Moves only when there is a gap along the axis. An object from 100 to 150 with a neighbour
  // starting at 200 goes to 200 - 50 = 150; going back to a neighbour ending at 60, it goes to 60.
  // Overlapping or touching objects keep the position.
  if (forward && (horizontal ? c.a0 >= s.a1 : s.a1 < c.a0)) target = c.a0 - size;
  if (!forward && s.a0 >= c.a1) target = c.a1;
  // Already in place, so no undo step is recorded.
  if (target == s.a0) return;
  RecordEdit({&selected});
  selected.*position = target;
}

// The objects lying within the band's height, side by side from the page's
// left margin, or from its right margin backwards.
void TbrDesignerForm::LayBandRow(const TbrView& band, bool fromLeft) {
  // The permission to move is checked by AlignSelection before it calls this; here only the single
  // objects are tested.
  TbrPage& page = *CurPage();
  std::vector<TbrView*> row;
  for (int i = 0; i < page.Count(); ++i) {
    TbrView* o = page.Object(i);
    if (!IsBand(o) && o->Top >= band.Top && o->Top + o->Height <= band.Top + band.Height && MayMove(*o))
      row.push_back(o);
  }
  if (row.empty()) return;
  // Sorting first keeps the objects in the left-to-right order they had on the page.
  SortBy(row, &TbrView::Left);
  RecordEdit(row);
  if (fromLeft) {
    // The whole row takes the top of its leftmost object. With a left margin of 40 and widths of
    // 100 and 60, the objects land at 40 and 140.
    const int y = row.front()->Top;
    int x = page.LeftMargin();
    for (TbrView* o : row) {
      o->Left = x;
      o->Top = y;
      x += o->Width;
    }
  } else {
    // The object reaching furthest right gives the row its top. It need not be the last one in the
    // row, since that is sorted by left edge and a wide object may start earlier.
    const auto rightmost = std::max_element(row.begin(), row.end(), [](const TbrView* a, const TbrView* b) {
      return a->Left + a->Width < b->Left + b->Width;
    });
    const int y = (*rightmost)->Top;
    int x = page.RightMargin();
    // Walking backwards keeps the order: with a right margin of 700 and widths of 100 and 60, the
    // last object goes to 640 and the one before it to 540.
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      (*it)->Left = x - (*it)->Width;
      (*it)->Top = y;
      x -= (*it)->Width;
    }
  }
  RedrawPage();
}
