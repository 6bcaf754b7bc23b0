// The designer's object editors behind the engine's editor hooks. Each hook
// acts on the object the engine hands it, else on the top selected object of
// the page the designer shows (the selected object with the highest index),
// only while a designer is open, and repaints the page after a change.
#pragma once

class TbrPage;
class TbrView;

// Stores the editors into the engine's hooks; the designer's start-up calls it.
void InstallEditorHooks();

// The selected object of the page with the highest index, or its last
// object when none is selected; null for an empty page.
TbrView* TopSelectedObject(const TbrPage* page);
