// The designer clipboard: copied report objects, one record each, kept for
// the whole run so that objects go between pages, reports and designer
// windows. A record holds the object's type code (one byte), its class name
// as a stream string and its template record.
//
// Pasting (PasteObjects) follows these rules:
//  1. A record is skipped when the page already holds an object of its type
//     and class that allows one per page (OnePerPageFlag).
//  2. The group keeps its shape: its top-left corner goes to the visible
//     top-left corner of the page, on the grid, or to the page's corner when
//     it is not scrolled; with a target band every object takes its top.
//  3. A band whose type may appear once per page is dropped when the page
//     already has one of that type.
//  4. A name some object of the report already has is replaced by a new one.
#pragma once

#include <QtCore/QByteArray>
#include <cstdint>
#include <vector>

class TbrPage;
class TbrView;

// An add-in class that allows one object per page sets this flag.
constexpr std::uint16_t OnePerPageFlag = 0x2000;

// Replaces the clipboard's records by those of the objects, in their order.
void CopyObjectsToClip(const std::vector<TbrView*>& objects);
bool ClipboardEmpty();
void ClearDesignerClipboard();

struct TbrPasteOrigin {
  int gridSize = 8;
  // The workspace's position in its scroll box: negative when scrolled.
  int workspaceLeft = 0;
  int workspaceTop = 0;
  const TbrView* targetBand = nullptr;
};

// Appends the pasteable records to the page as new, selected objects and
// returns them in order.
std::vector<TbrView*> PasteObjects(TbrPage& page, const TbrPasteOrigin& origin);
