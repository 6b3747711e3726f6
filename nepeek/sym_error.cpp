// The symbol tree's routine for a state that a correct tree never reaches:
// nepeek ends the run as it does when memory runs out.
#include "cmdline/comtree.h"
#include "cmdline/console.h"

void cmdline::sym_error(session& run, int) { mem_exhausted(run); }
