// "bound": what the extender's bind stub left in an extender-bound program.
#include "nejson/object_writer.h"

namespace nejson {

void write_bound_object(object_writer&) {}

}  // namespace nejson
