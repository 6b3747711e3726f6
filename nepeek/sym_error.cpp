// The symbol tree's routine for a state that a correct tree never reaches:
// nepeek ends the run as it does when memory runs out.
#include "common/comtree.h"
#include "common/console.h"

void common::sym_error(session& run, int) { mem_exhausted(run); }
