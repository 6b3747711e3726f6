// The distinct imports of the relocation records, by ordinal and by name,
// and the names they are known by: gathered while the records are walked,
// written sorted and once each as "imports".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "neformat/records.h"
#include "nejson/object_writer.h"

namespace nejson {

class import_set {
public:
    explicit import_set(object_writer& w);

    // Holds the import of `r` when it is one whose module index (and name
    // offset) the file's tables hold.
    void add(const ne::relocation_record& r);

    // The name of module reference `index`, none outside the table.
    std::optional<std::string_view> module(std::uint16_t index) const;
    // The name an import by ordinal is known by, looked up once per import.
    std::optional<std::string_view> known_name(std::uint16_t module, std::uint16_t ordinal);
    // The imported name at `offset`, none outside the table.
    std::optional<std::string_view> imported_name(std::uint16_t offset) const;

    // Writes the array: by module, then by name or ordinal, letter case aside.
    void write_sorted();

private:
    static std::uint32_t key(std::uint16_t module, std::uint16_t procedure) {
        return std::uint32_t{module} << 16 | procedure;
    }

    object_writer& w_;
    std::vector<std::optional<std::string_view>> modules_;
    ne::byte_view imported_names_;
    // By ordinal: the key and the known name; by name: the key alone.
    std::unordered_map<std::uint32_t, std::optional<std::string>> by_ordinal_;
    std::unordered_map<std::uint32_t, bool> by_name_;
};

}  // namespace nejson
