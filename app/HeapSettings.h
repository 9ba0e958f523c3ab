#pragma once
// The player's heap settings, made once at the start of main.

// Large blocks (a picture's pixels, a decoder's buffers) come from the heap rather than from
// mappings of their own, and freed memory stays in the process for the next load, instead of
// going back to the system and being faulted in afresh page by page. The heap's range is taken
// at once and marked for huge pages, so that a title's objects and a picture's pixels touch a
// few large pages rather than thousands of small ones.
void TunePlayerHeap();
