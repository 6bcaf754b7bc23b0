// The focus rectangle of the classic controls: a dotted frame inside a
// focused button and around a focused check box's or radio button's caption,
// drawn while the window shows keyboard focus. Internal to the core of the
// UI layer.
#pragma once

// Puts the style that draws it over the application's style, once.
void UseClassicFocusRectangles();
