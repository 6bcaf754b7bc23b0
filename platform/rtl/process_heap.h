// The process heap, tuned once at program start.
#pragma once

// Grows the heap once and asks the kernel to back it with huge pages where
// it offers them (transparent huge pages in "madvise" mode). Start-up touches
// a few megabytes of fresh memory (font tables, window buffers, pictures); on
// virtual machines every 4 KiB page fault is costly, and this turns hundreds
// of them into a few. Call before the first windows are made; later calls do
// nothing. Harmless where the kernel or the C library cannot do it.
void PrepareProcessHeap();
