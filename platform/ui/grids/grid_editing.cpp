// TCustomGrid editing: when the in-place editor shows, which cell it edits,
// loading it from the cell and handing its text back.
#include "platform/ui/grids/custom_grid.h"

#include "platform/ui/grids/custom_grid_private.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtWidgets/QApplication>

// Decides when the in-place editor is shown and moves text between it and the cell it covers.
// editorMode records the wish to edit, CanEditShow tells whether it can be met now, and inplaceCol
// and inplaceRow name the cell whose text is loaded, with -1 for none. UpdateEdit loads and places
// the editor; HideEdit hands its text to SetEditText and hides it.
bool TCustomGrid::EditorMode() const { return g_->editorMode; }

void TCustomGrid::SetEditorMode(bool value) {
  if (!value) {
    HideEditor();
    return;
  }
  ShowEditor();
  if (g_->inplaceEdit) g_->inplaceEdit->Deselect();
}

TInplaceEdit* TCustomGrid::InplaceEditor() const { return g_->inplaceEdit; }

bool TCustomGrid::CanEditAcceptKey(QChar) { return true; }
bool TCustomGrid::CanEditModify() { return true; }
QString TCustomGrid::GetEditText(int, int) { return QString(); }
void TCustomGrid::SetEditText(int, int, const QString&) {}
QString TCustomGrid::GetEditMask(int, int) { return QString(); }
int TCustomGrid::GetEditLimit() { return 0; }
TEditStyle TCustomGrid::GetEditStyle(int, int) { return esSimple; }

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::IsActiveControl() const {
  if (const TCustomForm* form = GetParentForm(this)) return form->ActiveControl() == this;
  const QWidget* focus = QApplication::focusWidget();
  auto* self = const_cast<TCustomGrid*>(this);
  return focus && self->HandleAllocated() && self->Handle()->isAncestorOf(focus);
}

bool TCustomGrid::CanEditShow() {
  return (g_->options & (goRowSelect | goEditing)) == goEditing && g_->editorMode && !IsDesigning() &&
         HandleAllocated() && ((g_->options & goAlwaysShowEditor) || IsActiveControl());
}

void TCustomGrid::ShowEditor() {
  g_->editorMode = true;
  UpdateEdit();
}

void TCustomGrid::HideEditor() {
  g_->editorMode = false;
  HideEdit();
}

void TCustomGrid::ShowEditorChar(QChar ch) {
  ShowEditor();
  // A freshly loaded cell has all its text selected, so the typed character replaces it.
  if (g_->inplaceEdit && g_->inplaceEdit->Visible()) g_->inplaceEdit->Perform(WM_CHAR, ch.unicode(), 0);
}

void TCustomGrid::InvalidateEditor() {
  // With no cell recorded, UpdateEdit reloads the editor and the old text is not written back.
  g_->inplaceCol = -1;
  g_->inplaceRow = -1;
  UpdateEdit();
}

void TCustomGrid::UpdateEdit() {
  if (!CanEditShow()) return;
  const auto load = [this] {
    g_->inplaceCol = Col();
    g_->inplaceRow = Row();
    // Filling the editor may report a change; UpdateText ignores it while this is set.
    g_->loadingEditor = true;
    try {
      g_->inplaceEdit->UpdateContents();
    } catch (...) {
      g_->loadingEditor = false;
      throw;
    }
    g_->loadingEditor = false;
    g_->inplaceEdit->SelectAll();
  };
  if (!g_->inplaceEdit) {
    g_->inplaceEdit = CreateEditor();
    g_->inplaceEdit->SetGrid(this);
    g_->inplaceEdit->SetParent(this);
    load();
  } else if (Col() != g_->inplaceCol || Row() != g_->inplaceRow) {
    // Hands the old text to the old cell, so it must run before load records the new one.
    HideEdit();
    load();
  }
  // Checked again because the steps above run overridable code that can end editing.
  if (CanEditShow()) g_->inplaceEdit->Move(CellRect(Col(), Row()));
}

void TCustomGrid::HideEdit() {
  if (!g_->inplaceEdit) return;
  const auto reset = [this] {
    g_->inplaceCol = -1;
    g_->inplaceRow = -1;
    g_->inplaceEdit->Hide();
  };
  try {
    UpdateText();
  } catch (...) {
    // A rejected text still leaves the editor hidden and its cell forgotten before the exception
    // goes on.
    reset();
    throw;
  }
  reset();
}

void TCustomGrid::UpdateText() {
  if (g_->loadingEditor || g_->inplaceCol < 0 || g_->inplaceRow < 0) return;
  SetEditText(g_->inplaceCol, g_->inplaceRow, g_->inplaceEdit->Text());
}
