// Start-up and shut-down of the script engine: the global scope, the four
// languages and the libraries, registered in a fixed order after the Qt
// application exists and removed in the reverse order. After shut-down
// GlobalScript answers none; start-up may run again.
#pragma once

void ScriptEngineInit();
void ScriptEngineShutdown();
