// The distinct imports of the imported references section, and the
// section's sorted lines made from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/records.h"
#include "nepeek/reference_text.h"
#include "nepeek/report.h"

namespace nepeek {

// A file of 16 segments of 65535 records may make a million distinct
// imports, with texts of up to about 520 bytes. So an import is held as the
// numbers its text comes from, in the order first met: its module index, its
// ordinal or name offset, and the name looked up for an import by ordinal;
// beside them the first bytes of its text, which decide most comparisons.
// The whole text is formed only while the imports are sorted and written,
// from the module names and looked-up names kept once each.
class referenced_imports {
public:
    explicit referenced_imports(report& run) : run_(run) {}
    referenced_imports(const referenced_imports&) = delete;
    referenced_imports& operator=(const referenced_imports&) = delete;

    // True when the import of `record`, by ordinal or by name, is held.
    bool holds(const ne::relocation_record& record) const {
        return keys(record.target_type() == ne::NR_IMPORT_NAME).contains(key(record.nr_mod(), record.nr_proc()));
    }
    // Holds the import of `record`, which is not held yet and passed its
    // checks, with the name lookup_import_name gives an import by ordinal.
    // What it holds counts against the run's memory limit, so exhausted
    // memory ends the run with "Out of memory.".
    void add(const ne::relocation_record& record);
    bool empty() const { return imports_.empty(); }

    // Writes "   text\n" for each text in the order of the symbol trees,
    // once: of the imports whose texts compare equal (letter case aside),
    // the one met first, as a tree keeps the first of equal keys. The
    // imports are done with afterwards.
    void write_sorted();

private:
    struct held_import {
        std::uint64_t prefix;     // reference_prefix of its text
        std::uint16_t module;     // module index, checked
        std::uint16_t procedure;  // ordinal, or offset of the name
        // An import by name: BY_NAME and the length of its name. An import
        // by ordinal: 1 + the index of its name in names_, or 0 for none.
        std::uint32_t detail;
    };
    static constexpr std::uint32_t BY_NAME = 0x80000000u;

    // The module index and procedure word of an import; 0 is never held, as
    // module index 0 fails its check.
    static std::uint32_t key(std::uint16_t module, std::uint16_t procedure) {
        return std::uint32_t{module} << 16 | procedure;
    }

    // An open-addressing set of keys, at most half full (0: an empty slot),
    // so that a record met before is passed over at one step.
    struct key_set {
        bool contains(std::uint32_t k) const { return slots[slot_for(k)] != 0; }
        // The slot that holds `k`, or the empty one where it would go.
        std::size_t slot_for(std::uint32_t k) const {
            const std::size_t mask = slots.size() - 1;
            // Multiplying by 2^64 / golden ratio spreads neighbouring
            // ordinals and name offsets evenly over the slots.
            std::size_t i = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15u) >> 32) & mask;
            while (slots[i] != 0 && slots[i] != k) i = (i + 1) & mask;
            return i;
        }

        std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(16, 0);
        std::size_t count = 0;
    };
    static constexpr std::size_t SLOTS_PER_KEY = 2;

    const key_set& keys(bool by_name) const { return by_name ? name_keys_ : ordinal_keys_; }
    void insert_key(bool by_name, std::uint32_t k);
    reference_text text_of(const held_import& held) const;
    // The first piece of its text: its name, or its module's name when no
    // name is known.
    std::string_view lead_of(const held_import& held) const;

    report& run_;
    ne::byte_view imported_names_;
    std::vector<held_import> imports_;
    // The names of imports by ordinal, one per import that has one, and the
    // name of each module index met.
    std::vector<std::string_view> names_;
    std::vector<std::string_view> module_names_;
    key_set ordinal_keys_, name_keys_;
};

}  // namespace nepeek
