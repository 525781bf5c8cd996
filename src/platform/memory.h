#pragma once

// From this call on, every block of 1 MiB or more (a body, a parsed
// document, a table's records) is taken straight from the system and given
// back to it when freed. By default the C library raises that threshold each
// time such a block is freed, so later ones come from the heap, which keeps
// freed memory: one table's leftovers then add to the next table's peak.
// Does nothing where the C library has no such setting.
void returnLargeBlocksWhenFreed();

// Hands the heap's free pages back to the system. The C library keeps what
// the process has freed for its own reuse, so without this a one-off peak,
// such as the start-up sync's, stays resident for the rest of the run. Does
// nothing where the C library offers no such call.
void returnFreedMemory();
