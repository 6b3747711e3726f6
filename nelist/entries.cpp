#include "nelist/entries.h"

#include "nelist/listing.h"

namespace nelist {

void load_entries(listing& run) {
    run.entries.entry_slots.assign(MAX_ENTRY_SLOTS, entry_slot{});
}

}  // namespace nelist
