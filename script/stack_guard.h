// Depth limits measured in stack, not in counts. Every nesting step of the
// engine (a script call, a grammar rule, an element of the intermediate
// program, a nested statement or expression) asks whether the calling
// thread's stack still has room; a count fitted to one build would be too
// high for a sanitized build, whose frames are several times larger, and
// too low for a thread given a large stack.
#pragma once

// True while more than a reserve is left of the calling thread's stack: the
// reserve keeps room for the host and library code a step may still call.
bool StackHasRoom();
