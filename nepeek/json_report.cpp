#include "nepeek/json_report.h"

namespace nepeek {

int write_json_report(report&) { return 0; }

}  // namespace nepeek
