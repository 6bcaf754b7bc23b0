// The record view's contents: which fields it shows, the label and editor
// of each (a check box, a control borrowed from the owner form, or a
// built-in editor), and the two layouts, a column and rows.
#include "controls/dialogs/record_view.h"

#include "controls/dialogs/record_view_editors.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/radio_group.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/string_routines.h"
#include "controls/lookup/lookup_combo.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/db_controls/db_image.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <algorithm>

// Turns a data set and the view's options into a filled, sized form. Layout first collects the
// field lines and measures them, which fixes the label column, the form width and the room for
// editors, then makes a label and an editor for each accepted field and records the pair in
// shown_. One of two placing methods then walks shown_, sets the bounds and fits the form to its
// contents. The measuring pass must come first because editor widths depend on widestField_ and
// the room, and FitFormHeight must run before FitHorizontalRange, which compares the form with
// fullHeight_.
struct TdcRecordViewDialog::FieldLine {
  TField* field;
  int width;  // characters
  QString label;
  bool readOnly;
  bool startsRow;  // a passed-over Selected line before it ends the row
};

namespace {

int TextWidthIn(const TFont* font, const QString& text) {
  return QFontMetrics(font->ToQFont()).horizontalAdvance(text);
}

int TextHeightIn(const TFont* font) { return QFontMetrics(font->ToQFont()).height(); }

// The ControlType line of a check-box field: name;CheckBox;checked;unchecked.
bool FindCheckBoxLine(const TStrings* list, const QString& fieldName, QString& checked, QString& unchecked) {
  // A null list ends the loop at once and gives false. The line "Paid;CheckBox;Y;N" gives checked
  // Y and unchecked N for the field Paid; the field name must match in case, the word CheckBox
  // need not. The first match wins, and without one the two output strings are left as they were.
  for (int i = 0; list && i < list->Count(); ++i) {
    const QStringList pieces = list->Get(i).split(u';');
    if (pieces.size() >= 4 && pieces[0] == fieldName &&
        pieces[1].compare(QStringLiteral("CheckBox"), Qt::CaseInsensitive) == 0) {
      checked = pieces[2];
      unchecked = pieces[3];
      return true;
    }
  }
  return false;
}

template <class Editor>
Editor* MakeBoundEditor(TComponent* owner, TWinControl* parent, TDataSource* source, const TField* field) {
  auto* editor = new Editor(owner);
  editor->SetParent(parent);
  editor->SetDataSource(source);
  editor->SetDataField(field->FieldName());
  return editor;
}

}  // namespace

int TdcRecordViewDialog::ScrollBarThumb() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

std::vector<TdcRecordViewDialog::FieldLine> TdcRecordViewDialog::ChosenFields(TDataSet* dataSet) const {
  std::vector<FieldLine> lines;
  const auto keep = [this, &lines](FieldLine line) {
    // Both ways of collecting fields pass through this filter, so the hide options apply to a
    // Selected list as well as to the full field list.
    if ((line.readOnly && (options_ & rvoHideReadOnly)) || (line.field->Calculated() && (options_ & rvoHideCalculated)))
      return;
    lines.push_back(std::move(line));
  };
  // Without a usable Selected list every field is offered, in data set order, with its own width,
  // label and read-only state.
  if (selected_->Count() == 0 || IgnoreSelected) {
    for (TField* field : *dataSet->Fields())
      keep({field, field->DisplayWidth(), field->DisplayLabel(), field->ReadOnly(), false});
    return lines;
  }
  bool startsRow = false;
  for (int i = 0; i < selected_->Count(); ++i) {
    // A line holds name, width, label and read-only flag, split by tabs: "City", "20", "Town", "T"
    // gives a 20-character read-only field labelled Town. Missing pieces read as empty strings, so
    // a line with only a name gives width 0 and an empty label.
    const QStringList pieces = selected_->Get(i).split(u'\t');
    TField* field = dataSet->FindField(pieces.value(0));
    if (!field) {
      // A name that matches no field serves as a row break for the next field found. Several in a
      // row still make one break.
      startsRow = true;
      continue;
    }
    const bool readOnly = pieces.value(3).compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0 || field->ReadOnly();
    keep({field, pieces.value(1).toInt(), pieces.value(2), readOnly, startsRow && style_ == rvsHorizontal});
    startsRow = false;
  }
  return lines;
}

bool TdcRecordViewDialog::CheckBoxValues(const TField* field, QString& checked, QString& unchecked) const {
  if (!(options_ & rvoUseCustomControls)) return false;
  // The check-box lines come either from the data set's control types or from the view's own list,
  // not from both.
  const TStrings* list = controlInfoInDataset_ ? GetControlTypeList(field->DataSet()) : controlType_.get();
  return FindCheckBoxLine(list, field->FieldName(), checked, unchecked);
}

bool TdcRecordViewDialog::IsSingleLineEditor(const TControl* control) const {
  // TdcDBEditMemo derives from TdcDBCustomEdit and not from TdcDBEdit, so it counts as multi-line
  // here.
  return dynamic_cast<const TdcDBEdit*>(control) || dynamic_cast<const TdcDBDateTimePicker*>(control);
}

TWinControl* TdcRecordViewDialog::BorrowControl(TdcRecordViewForm* form, TField* field) {
  TWinControl* control = nullptr;
  // A null result tells MakeEditor to build an editor of its own.
  if (!FindCustomEditControl(this, Owner(), field, control)) return nullptr;
  // A control that cannot be bound to the field is not taken.
  if (!FindPublishedProp(control, QStringLiteral("DataSource"), TdcPropKind::Object) ||
      !FindPublishedProp(control, QStringLiteral("DataField"), TdcPropKind::String))
    return nullptr;
  TdcButtonEffects* effects = GetControlButtonEffects(control);
  // The parent, bounds, visibility and button effects are recorded before the lines below change
  // them; moved further down, this would store the form's scroll box as the parent.
  borrowed_.push_back({control, control->Parent(), control->BoundsRect(), control->Visible(), effects,
                       effects && effects->Flat(), effects && effects->Transparent()});
  // borrowed_ now holds pointers to the control and its parent, so the dialog asks to be told when
  // either is destroyed.
  control->FreeNotification(this);
  if (control->Parent()) control->Parent()->FreeNotification(this);
  control->SetParent(form->ScrollBox);
  control->SetVisible(true);
  SetControlDataSource(control, DataSource());
  SetControlDataField(control, field->FieldName());
  // Keys it showed before may still match the field while its text does not.
  if (auto* combo = dynamic_cast<TdcDBCustomLookupCombo*>(control); combo && field->FieldKind() == fkData)
    combo->RefreshDisplayFromData();
  control->SetCtl3D(true);
  // A control with an active edit frame keeps its border style; the others are given one here.
  const TdcEditFrame* frame = GetControlEditFrame(control);
  if (!frame || !frame->IsActive()) SetBorderStyleByName(control, true);
  return control;
}

TControl* TdcRecordViewDialog::MakeEditor(TdcRecordViewForm* form, TField* field, const FieldLine& line, TLabel* label) {
  TScrollBox* box = form->ScrollBox;
  // A calculated field counts as read-only for the colour and the tab stop, but only line.readOnly
  // disables the editor further down. A calculated field that is not read-only therefore keeps an
  // enabled editor.
  const bool readOnly = line.readOnly || field->Calculated();
  // Custom controls are tried first: a check box, then a borrowed control. Both return early and
  // so skip the mask, read-only colour and height set at the end of this method.
  if (options_ & rvoUseCustomControls) {
    QString checked, unchecked;
    if (CheckBoxValues(field, checked, unchecked)) {
      auto* box17 = MakeBoundEditor<TdcDBCheckBox>(form, box, DataSource(), field);
      box17->SetValueChecked(checked);
      box17->SetValueUnchecked(unchecked);
      box17->SetCaption(QString());
      // Layout leaves check boxes out of its width calculation, so this width stands.
      box17->SetWidth(17);
      box17->SetLabel(label);
      box17->SetTabStop(!readOnly);
      label->SetFocusControl(box17);
      return box17;
    }
    if (TWinControl* borrowed = BorrowControl(form, field)) return borrowed;
  }
  TControl* editor = nullptr;
  switch (RecordViewEditorKind(field, options_ & rvoUseDateTimePicker, editFrame_->IsActive())) {
    case TdcRecordViewEditorKind::DateTimePicker:
      editor = MakeBoundEditor<TdcDBDateTimePicker>(form, box, DataSource(), field);
      break;
    case TdcRecordViewEditorKind::RichEdit: {
      auto* richEdit = MakeBoundEditor<TdcDBRichEdit>(form, box, DataSource(), field);
      // With returns not wanted, Enter no longer puts a line break into the text. The two memo
      // kinds below follow the same rule.
      if (options_ & rvoEnterToTab) richEdit->SetWantReturns(false);
      editor = richEdit;
      break;
    }
    case TdcRecordViewEditorKind::Memo: {
      auto* memo = MakeBoundEditor<TdcDBMemo>(form, box, DataSource(), field);
      if (options_ & rvoEnterToTab) memo->SetWantReturns(false);
      editor = memo;
      break;
    }
    case TdcRecordViewEditorKind::EditMemo: {
      auto* memo = MakeBoundEditor<TdcDBEditMemo>(form, box, DataSource(), field);
      if (options_ & rvoEnterToTab) memo->SetWantReturns(false);
      editor = memo;
      break;
    }
    case TdcRecordViewEditorKind::Image:
      editor = MakeBoundEditor<TDBImage>(form, box, DataSource(), field);
      break;
    case TdcRecordViewEditorKind::Edit: {
      auto* edit = MakeBoundEditor<TdcDBEdit>(form, box, DataSource(), field);
      // The field's size limits typing only in unmasked string fields; a masked entry is not cut
      // to that length.
      if (field->DataType() == ftString && field->EditMask().isEmpty()) edit->SetMaxLength(field->Size());
      editor = edit;
      break;
    }
  }
  if (auto* edit = dynamic_cast<TdcDBCustomEdit*>(editor)) ApplyPictureMask(edit, field);
  if (readOnly) {
    editor->SetColor(readOnlyColor_);
    if (auto* window = dynamic_cast<TWinControl*>(editor)) window->SetTabStop(false);
  }
  if (line.readOnly) editor->SetEnabled(false);
  // Everything but the plain edit and the picker gets this height, images included. With text 13
  // pixels high and 4 lines it is 13 * 4 + 8 = 60.
  if (!IsSingleLineEditor(editor)) editor->SetHeight(TextHeightIn(form->Font()) * linesPerMemoControl_ + 8);
  if (auto* window = dynamic_cast<TWinControl*>(editor)) label->SetFocusControl(window);
  return editor;
}

// An edit bound to a data set with PictureMasks reads its entry itself; the
// view's own list is given to the edit here.
void TdcRecordViewDialog::ApplyPictureMask(TdcDBCustomEdit* edit, const TField* field) {
  TObject* source = PictureMaskSource(this, field->DataSet());
  if (source != this) return;
  QString mask;
  // These values stand for a mask entry that leaves the flags untouched.
  bool autoFill = true;
  bool secondFlag = true;
  FindPictureMask(source, field->FieldName(), true, mask, autoFill, secondFlag);
  if (mask.isEmpty()) return;
  TdcDBPicture* picture = edit->Picture();
  // Reading from the data set is turned off so that the mask from the view's list is the one in
  // use.
  picture->SetPictureMaskFromDataSet(false);
  picture->SetPictureMask(mask);
  picture->SetAutoFill(autoFill);
  picture->SetAllowInvalidExit(false);
}

void TdcRecordViewDialog::ControlCreated(TdcRecordViewForm* form, TField* field, TControl* control) {
  // Layout calls this for the label and then for the editor. The view's settings go on first, the
  // effects hook follows and the event runs last, so a handler sees the finished control and can
  // override what was set.
  if (TdcButtonEffects* effects = GetControlButtonEffects(control)) {
    effects->SetTransparent(controlOptions_ & rvcTransparentButtons);
    effects->SetFlat(controlOptions_ & rvcFlatButtons);
  }
  if (TdcEditFrame* frame = GetControlEditFrame(control)) {
    frame->Assign(editFrame_.get());
    DoSetControlEffects(form, field, control, frame, GetControlButtonEffects(control));
  }
  if (OnAfterCreateControl) OnAfterCreateControl(form, field, control);
}

void TdcRecordViewDialog::Layout(TdcRecordViewForm* form) {
  TDataSet* dataSet = GetPrimaryDataSet();
  const std::vector<FieldLine> lines = ChosenFields(dataSet);
  const TdcMargin& margin = *margin_;
  const int zero = TextWidthIn(form->Font(), QStringLiteral("0"));
  // With a zero 7 pixels wide, a 20-character field takes 7 * 21 + 3 = 150 pixels.
  const auto fieldPixels = [zero](int characters) { return zero * (characters + 1) + 3; };
  int labelColumn = 0;
  widestField_ = 0;
  for (const FieldLine& line : lines) {
    // Fields refused later by DoBeforeCreateControl are still measured here, so they can widen the
    // label column and the form.
    widestField_ = std::max(widestField_, fieldPixels(line.width));
    labelColumn = std::max(labelColumn, TextWidthIn(labelFont_.get(), ReplaceChar(line.label, u'~', u' ')));
  }
  const bool vertical = style_ == rvsVertical;
  const TdcVertEditSpacing& vSpacing = *editSpacing_->VerticalView();
  // A left margin of 5, a label column of 80 and a gap of 10 put the editors at 95.
  // LayoutVertically subtracts the same parts to get the column back, so the two must change
  // together.
  editorsLeft_ = vertical ? margin.LeftOffset + labelColumn + vSpacing.BetweenLabelEdit : margin.LeftOffset;
  // Form width and the room editors may take (the 14 and 20 hold the form's frame).
  const int boxLeft = form->RecordPanel->Left() + 6;
  const int navigatorWidth = form->Navigator ? form->Navigator->Width() + margin.RightOffset + 14 : 0;
  const TRect work = Screen->WorkAreaRect();
  int width = formPosition_->Width >= 1 ? formPosition_->Width
                                        : boxLeft + editorsLeft_ + widestField_ + margin.RightOffset + 14;
  if (!vertical && formPosition_->Width < 1) width = std::max(width, 400);
  // The navigator sets the least width and the screen the greatest; the screen wins when they
  // conflict because its limit is applied last.
  width = std::min(std::max(width, navigatorWidth), work.Width() - margin.RightOffset - 14);
  // In the vertical style a width of 400 with editors at 95 and a right margin of 5 leaves 400 -
  // 95 - 5 - 20 = 280.
  const int room = vertical ? width - editorsLeft_ - margin.RightOffset - 20
                            : width - boxLeft - margin.LeftOffset - margin.RightOffset - 20;
  form->SetWidth(width);

  for (const FieldLine& line : lines) {
    bool accept = true;
    DoBeforeCreateControl(form, line.field, accept);
    // A refused field gets no label and no editor, and leaves no gap because it does not enter
    // shown_.
    if (!accept) continue;
    QString checked, unchecked;
    // MakeEditor asks the same question, so a focus-drawing label is paired with a check box.
    TLabel* label = CheckBoxValues(line.field, checked, unchecked) ? new TdcLabel(form) : new TLabel(form);
    label->SetParent(form->ScrollBox);
    label->SetFont(labelFont_.get());
    label->SetTransparent(controlOptions_ & rvcTransparentLabels);
    label->SetCaption(ReplaceChar(line.label, u'~', u' '));
    TControl* editor = MakeEditor(form, line.field, line, label);
    ShownField shown{line.field, editor, label, line.startsRow, false};
    if (!dynamic_cast<TdcDBCheckBox*>(editor)) {
      const int labelWidth = TextWidthIn(labelFont_.get(), label->Caption());
      // EditorWidth also sets shown.maximized, so it has to run before shown is copied into
      // shown_.
      editor->SetWidth(EditorWidth(shown, fieldPixels(line.width), labelWidth, room));
    }
    ControlCreated(form, line.field, label);
    ControlCreated(form, line.field, editor);
    shown_.push_back(shown);
    if (!vertical) {
      auto* radio = dynamic_cast<TdcRadioGroup*>(editor);
      if (radio && radio->ShowGroupCaption()) {
        // The group shows the caption in its own frame, so the separate label is hidden;
        // LayoutHorizontally then puts the group at the top of the row. This follows
        // ControlCreated, so a caption changed by a handler is carried over.
        label->SetVisible(false);
        radio->SetCaption(label->Caption());
      }
    }
  }
  vertical ? LayoutVertically(form) : LayoutHorizontally(form, room);
}

// A borrowed control takes the field's width (a rich edit the room); a
// built-in multi-line editor takes the room when memos are maximised; then
// at least the label's width when asked, and the shorten and consistent rules.
int TdcRecordViewDialog::EditorWidth(ShownField& shown, int fieldWidth, int labelWidth, int room) const {
  const bool vertical = style_ == rvsVertical;
  // Being borrowed is decided by identity, so BorrowControl must already have added the control to
  // borrowed_.
  const bool borrowed = std::any_of(borrowed_.begin(), borrowed_.end(),
                                    [&shown](const BorrowedControl& item) { return item.control == shown.editor; });
  int width = fieldWidth;
  if (borrowed) {
    if (InheritsFromName(shown.editor, QStringLiteral("TdcCustomRichEdit"))) {
      shown.maximized = !vertical && (options_ & rvoMaximizeMemoWidth);
      if (vertical) width = room;
      else if (shown.maximized) width = std::max(room, widestField_);
    }
  } else if (!IsSingleLineEditor(shown.editor)) {
    shown.maximized = (options_ & rvoMaximizeMemoWidth) || (vertical && ForceMaximizeMemoWidth);
    if (shown.maximized) width = room;
  }
  // A picker's button width of 0 stands for the scroll bar's width, at least 15.
  if (auto* picker = dynamic_cast<TdcDBDateTimePicker*>(shown.editor))
    width += picker->ButtonWidth() > 0 ? picker->ButtonWidth() : std::max(ScrollBarThumb(), 15);
  // A label of 90 pixels widens a 60-pixel editor to 91. In the vertical style this applies to
  // borrowed controls only.
  if ((options_ & rvoSetControlMinWidth) && (borrowed || !vertical)) width = std::max(width, labelWidth + 1);
  // The cut comes after the minimum, so a long label cannot push an editor past the room. In the
  // vertical style, shortening and consistent widths together make the width exactly the room.
  if (options_ & rvoShortenEditBox) width = std::min(width, room);
  if (vertical && (options_ & rvoConsistentEditWidth)) width = std::max(width, room);
  return width;
}

void TdcRecordViewDialog::FitFormHeight(TdcRecordViewForm* form, int y) {
  // The frame's height holds the menu bar when the form shows one.
  const int caption = form->Height() - form->ClientHeight();
  const int userPanel = form->UserPanel ? form->UserPanel->Height() : 0;
  // The height that would show everything is kept in fullHeight_ even when the form gets less.
  // With 30 for the frame, a panel top of 5, y at 200 and no user panel it is 30 + 5 + 200 + 21 =
  // 256.
  fullHeight_ = caption + form->RecordPanel->Top() + y + userPanel + 21;
  int height = formPosition_->Height >= 1 ? std::min(formPosition_->Height, fullHeight_) : fullHeight_;
  height = std::min(height, Screen->WorkAreaRect().Height() - 12);
  form->SetHeight(height);
  TControlScrollBar* bar = form->ScrollBox->VertScrollBar();
  // The range must be set before the test below, because VerticalBarShows reads it back from the
  // bar.
  bar->SetRange(y);
  bar->SetMargin(6);
  // A cut height shows the vertical scroll bar: make room for it.
  if (VerticalBarShows(form)) form->SetWidth(form->Width() + ScrollBarThumb());
}

bool TdcRecordViewDialog::VerticalBarShows(const TdcRecordViewForm* form) const {
  // A range of 200 in a panel 210 high counts as too tall, since 200 is more than 198.
  return form->ScrollBox->VertScrollBar()->Range() > form->RecordPanel->Height() - 12;
}

// The horizontal range; a form narrower than its contents grows by the
// horizontal bar's height.
void TdcRecordViewDialog::FitHorizontalRange(TdcRecordViewForm* form, int range, int contentWidth) {
  // A form below its full height has a vertical bar taking some of the width. This test must come
  // before the height grows below, which would change its answer.
  if (form->Height() < fullHeight_) range -= ScrollBarThumb();
  TControlScrollBar* bar = form->ScrollBox->HorzScrollBar();
  bar->SetRange(range);
  bar->SetMargin(6);
  if (form->Width() < contentWidth) form->SetHeight(form->Height() + ScrollBarThumb());
}

int TdcRecordViewDialog::WidestEditor() const {
  int widest = 0;
  for (const ShownField& shown : shown_) widest = std::max(widest, shown.editor->Width());
  return widest;
}

// Labels right-aligned in a column, each editor beside its label.
void TdcRecordViewDialog::LayoutVertically(TdcRecordViewForm* form) {
  const TdcMargin& margin = *margin_;
  const TdcVertEditSpacing& spacing = *editSpacing_->VerticalView();
  const int labelColumn = editorsLeft_ - margin.LeftOffset - spacing.BetweenLabelEdit;
  int y = margin.TopOffset;
  int lastHeight = 0;
  for (const ShownField& shown : shown_) {
    const bool checkBox = dynamic_cast<TdcDBCheckBox*>(shown.editor);
    shown.label->SetAutoSize(false);
    shown.label->SetAlignment(taRightJustify);
    // The label sits 4 pixels below the editor's top, or 1 beside a check box, and takes the full
    // column width so that right alignment lines up the texts.
    shown.label->SetBounds(margin.LeftOffset, y + (checkBox ? 1 : 4), labelColumn, TextHeightIn(labelFont_.get()));
    shown.editor->SetBounds(editorsLeft_, y, shown.editor->Width(), shown.editor->Height());
    lastHeight = shown.editor->Height();
    y += lastHeight + spacing.BetweenRow;
  }
  // The loop adds a gap after the last row too, so one gap is taken off. A top margin of 8, two
  // editors of 21 and gaps of 4 reach 58; with a bottom margin of 8 the result is 62.
  FitFormHeight(form, y + margin.BottomOffset - spacing.BetweenRow);
  form->ScrollBox->VertScrollBar()->SetIncrement(spacing.BetweenRow + lastHeight);
  // FitFormHeight may have widened the form for the scroll bar, so the screen limit is applied
  // again.
  form->SetWidth(std::min(form->Width(), Screen->WorkAreaRect().Width()));
  const int widest = WidestEditor();
  const int content = form->RecordPanel->Left() + 6 + editorsLeft_ + widest + margin.RightOffset + 14;
  FitHorizontalRange(form, (options_ & rvoConsistentEditWidth) ? widest : editorsLeft_ + widest + margin.RightOffset,
                     content);
}

// Fields flow in rows no wider than the room, each label above its editor.
void TdcRecordViewDialog::LayoutHorizontally(TdcRecordViewForm* form, int room) {
  const TdcMargin& margin = *margin_;
  const TdcHorzEditSpacing& spacing = *editSpacing_->HorizontalView();
  const int labelHeight = TextHeightIn(labelFont_.get());
  const bool beneath = options_ & rvoLabelsBeneathControl;
  int x = 0;
  int y = margin.TopOffset;
  int rowHeight = 0;
  int widestRow = 0;
  std::size_t rowStart = 0;
  // Check boxes take the height of their row's tallest editor.
  const auto endRow = [this, &rowStart, &rowHeight](std::size_t end) {
    for (std::size_t i = rowStart; i < end; ++i)
      if (dynamic_cast<TdcDBCheckBox*>(shown_[i].editor)) shown_[i].editor->SetHeight(rowHeight);
    rowStart = end;
  };
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const ShownField& shown = shown_[i];
    // A maximised editor may be wider than the room when a field is; the slot below still counts
    // it as the room.
    if (shown.maximized) shown.editor->SetWidth(std::max(widestField_, room));
    const int labelWidth = TextWidthIn(labelFont_.get(), shown.label->Caption());
    const int slot = std::max(shown.maximized ? room : shown.editor->Width(), spacing.LabelIndent + labelWidth);
    // The gap after the editor counts too. With a room of 300, x at 160 and a gap of 10, a slot of
    // 130 still fits and one of 131 starts a new row. The first field stays in the first row even
    // if it is too wide.
    if (i > 0 && (shown.startsRow || slot + spacing.BetweenEditsInRow + x > room)) {
      // The row must be closed before rowHeight is cleared, because its check boxes are stretched
      // to that height.
      endRow(i);
      x = 0;
      // y is the top of a whole row, so the step covers label, editor and both gaps. The sum is
      // the same with the labels beneath.
      y += spacing.BetweenLabelEdit + rowHeight + spacing.BetweenRow + labelHeight;
      rowHeight = 0;
    }
    shown.label->SetAutoSize(false);
    shown.label->SetAlignment(taLeftJustify);
    shown.label->SetBounds(margin.LeftOffset + x + spacing.LabelIndent, y, labelWidth, labelHeight);
    // A hidden label, or one placed beneath, lets the editor start at the top of the row.
    const int editorTop = shown.label->Visible() && !beneath ? y + labelHeight + spacing.BetweenLabelEdit : y;
    shown.editor->SetBounds(margin.LeftOffset + x, editorTop, shown.editor->Width(), shown.editor->Height());
    x += std::max(shown.editor->Width(), labelWidth + spacing.LabelIndent) + spacing.BetweenEditsInRow;
    rowHeight = std::max(rowHeight, shown.editor->Height());
    widestRow = std::max(widestRow, x);
  }
  // No later field closes the last row, so it is done here, before the labels beneath are placed
  // from the editors' final heights.
  endRow(shown_.size());
  if (beneath)
    for (const ShownField& shown : shown_)
      shown.label->SetTop(shown.editor->Top() + shown.editor->Height() + spacing.BetweenLabelEdit - 1);
  FitFormHeight(form, y + spacing.BetweenLabelEdit + rowHeight + labelHeight + margin.BottomOffset);
  form->ScrollBox->VertScrollBar()->SetIncrement(rowHeight + spacing.BetweenRow);
  const int content = form->RecordPanel->Left() + 6 + margin.LeftOffset + widestRow + margin.RightOffset + 14;
  form->SetWidth(std::min(form->Width(), Screen->WorkAreaRect().Width()));
  // A form wider than its rows shrinks to them, for example from the 400 minimum to a content of
  // 250, plus the bar's width if the vertical bar shows. A narrower form keeps its width and
  // relies on the horizontal bar.
  if (form->Width() >= content) form->SetWidth(content + (VerticalBarShows(form) ? ScrollBarThumb() : 0));
  FitHorizontalRange(form, margin.LeftOffset + WidestEditor() + margin.RightOffset, content);
}
