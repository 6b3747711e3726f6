#include "nepeek/referenced_imports.h"

#include <algorithm>
#include <new>

#include "cmdline/console.h"
#include "nepeek/import_lookup.h"
#include "nepeek/names.h"

namespace nepeek {

void referenced_imports::insert_key(bool by_name, std::uint32_t k) {
    key_set& set = by_name ? name_keys_ : ordinal_keys_;
    if (SLOTS_PER_KEY * (set.count + 1) > set.slots.size()) {
        // The keys are placed again from the imports, so the old slots go
        // first and the set never takes room twice.
        const std::size_t size = set.slots.size() * 2;
        set.slots.clear();
        set.slots.shrink_to_fit();
        set.slots.resize(size, 0);
        for (const held_import& held : imports_) {
            if (((held.detail & BY_NAME) != 0) != by_name) continue;
            const std::uint32_t placed = key(held.module, held.procedure);
            set.slots[set.slot_for(placed)] = placed;
        }
    }
    set.slots[set.slot_for(k)] = k;
    ++set.count;
}

void referenced_imports::add(const ne::relocation_record& record) {
    // The table stays where it is for the rest of the run.
    imported_names_ = run_.imported_names().view();
    const bool by_name = record.target_type() == ne::NR_IMPORT_NAME;
    held_import held{0, record.nr_mod(), record.nr_proc(), 0};
    const char* name = nullptr;
    std::string_view module_name;
    if (by_name) {
        held.detail = BY_NAME | static_cast<std::uint32_t>(imported_name_at(imported_names_, held.procedure).size());
    } else {
        module_name = imported_name_at(imported_names_, run_.exe().module_name_offset(held.module));
        name = lookup_import_name(run_, module_name, held.procedure);
    }
    cmdline::mem_charge(run_.session, sizeof(held_import) + SLOTS_PER_KEY * sizeof(std::uint32_t) +
                                          (name != nullptr ? sizeof(std::string_view) : 0));
    // The names are counted in 31 bits of detail.
    if (names_.size() >= BY_NAME - 1) cmdline::mem_exhausted(run_.session);
    try {
        if (!by_name) {
            if (module_names_.size() <= held.module) module_names_.resize(held.module + 1u);
            module_names_[held.module] = module_name;
            if (name != nullptr) {
                names_.emplace_back(name);
                held.detail = static_cast<std::uint32_t>(names_.size());
            }
        }
        held.prefix = reference_prefix(text_of(held), run_.session.sym_ignore_case);
        insert_key(by_name, key(held.module, held.procedure));
        imports_.push_back(held);
    } catch (const std::bad_alloc&) {
        cmdline::mem_exhausted(run_.session);
    }
}

reference_text referenced_imports::text_of(const held_import& held) const {
    if ((held.detail & BY_NAME) != 0) {
        // The name's bytes were checked to lie in the table when it was added.
        return reference_text(imported_names_.tail(held.procedure + 1u).chars().substr(0, held.detail & ~BY_NAME));
    }
    const std::string_view* name = held.detail != 0 ? &names_[held.detail - 1] : nullptr;
    return reference_text(module_names_[held.module], held.procedure, name);
}

std::string_view referenced_imports::lead_of(const held_import& held) const {
    if ((held.detail & BY_NAME) != 0) return text_of(held).piece(0);
    return held.detail != 0 ? names_[held.detail - 1] : module_names_[held.module];
}

void referenced_imports::write_sorted() {
    // The sets have done their work; their room goes before the sort takes
    // its own.
    ordinal_keys_ = key_set();
    name_keys_ = key_set();
    const bool ignore_case = run_.session.sym_ignore_case;
    auto compare = [&](const held_import& a, const held_import& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if ((a.prefix & 0xFF) == 0) return 0;
        // Ordinals of one module without names, the most of a large section,
        // differ only in their digits.
        const std::string_view a_lead = lead_of(a), b_lead = lead_of(b);
        if (a.detail == 0 && b.detail == 0 && a_lead.data() == b_lead.data() && a_lead.size() == b_lead.size()) {
            return compare_ordinal_texts(a.procedure, b.procedure);
        }
        // Most other texts differ within the name or module they begin with.
        if (const int order = compare_leading_bytes(a_lead, b_lead, ignore_case)) return order;
        return compare_reference_texts(text_of(a), text_of(b), ignore_case);
    };
    // Stable, so that of equal texts the one met first comes first. (A
    // single import needs no sort, nor the buffer the sort would take.)
    if (imports_.size() > 1) {
        std::stable_sort(imports_.begin(), imports_.end(),
                         [&](const held_import& a, const held_import& b) { return compare(a, b) < 0; });
    }
    const held_import* written = nullptr;
    for (const held_import& held : imports_) {
        if (written != nullptr && compare(*written, held) == 0) continue;
        text_of(held).write_line(run_.out);
        written = &held;
    }
}

}  // namespace nepeek
