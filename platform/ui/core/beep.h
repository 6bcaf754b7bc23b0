// The default beep of the program (rejected keys, refused exits, mask
// errors). Tests replace the handler to count beeps.
#pragma once

#include <functional>

void MessageBeep();

using TBeepHandler = std::function<void()>;
// Installs handler (empty: the system beep); returns the previous one.
TBeepHandler SetBeepHandler(TBeepHandler handler);
