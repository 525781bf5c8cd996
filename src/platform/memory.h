#pragma once

// Large blocks (a body, a parsed document, a table's records) are then taken
// straight from the system and given back to it as soon as they are freed.
// By default the C library raises that size limit whenever a large block is
// freed, so the next ones come from the heap, where freed memory stays with
// the process and one table's leftovers add to the next table's peak. Does
// nothing where the C library has no such setting.
void returnLargeBlocksWhenFreed();

// Hands the heap's free pages back to the system. The C library keeps what
// the process has freed for its own reuse, so without this a one-off peak,
// such as the start-up sync's, stays resident for the rest of the run. Does
// nothing where the C library offers no such call.
void returnFreedMemory();
