/*
 * Gathers the distinct imports of a file and writes them sorted. The constructor reads the module
 * names and the imported names table, so the header must be decoded before it runs. add then files
 * each relocation record under a key of module index and ordinal or name offset, and write_sorted
 * turns the keys back into names. The set holds views of the module and imported names, so the
 * bytes behind them must outlive it.
 */
#include "nejson/imports.h"

#include <algorithm>
#include <string>
#include <utility>

#include "neformat/builtin_names.h"

namespace nejson {

namespace {

// Holds views only, into the name tables and the by_ordinal_ map, and so lives no longer than one
// write_sorted call.
struct listed_import {
    std::string_view module;
    std::optional<std::uint16_t> ordinal;  // none for an import by name
    std::string_view name;                 // the imported name, or the known name
    bool known = false;                    // an import by ordinal with a known name
};

// Byte order with ASCII letters taken as lower case, as the report compares:
// "_" sorts before the letters.
int compare_folded(std::string_view a, std::string_view b) {
    // Folding to lower case matters for "_": it is 0x5F, after "Z" (0x5A) but before "a" (0x61).
    // Bytes are compared unsigned, so those from 0x80 up sort after ASCII, and a prefix sorts
    // before the longer text.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
        const int d = fold(a[i]) - fold(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The report's line of an import: "NAME (MODULE.ORDINAL)" for a known name,
// "MODULE.ORDINAL" without one, and the name alone for an import by name.
std::string report_text(const listed_import& import) {
    // Ordinal 91 of KERNEL known as INITTASK gives "INITTASK (KERNEL.91)", and "KERNEL.91" when it
    // has no known name.
    if (!import.ordinal) return std::string(import.name);
    std::string text;
    if (import.known) text.append(import.name).append(" (");
    text.append(import.module).append(".").append(std::to_string(*import.ordinal));
    if (import.known) text.push_back(')');
    return text;
}

}  // namespace

import_set::import_set(object_writer& w) : w_(w) {
    const std::uint16_t count = w.exe().header().value.ne_cmod;
    modules_.reserve(count);
    // The index is wider than the count because a 16-bit one would wrap at 65535 and the loop
    // would not end.
    for (std::uint32_t index = 1; index <= count; ++index) {
        modules_.push_back(module_name(w, static_cast<std::uint16_t>(index)));
    }
    const ne::imported_names_extent extent =
        w.for_nelist() ? ne::imported_names_extent::window : ne::imported_names_extent::to_next_table;
    imported_names_ = w.exe().imported_names(extent).held_view();
}

std::optional<std::string_view> import_set::module(std::uint16_t index) const {
    if (index == 0 || index > modules_.size()) return std::nullopt;
    return modules_[index - 1];
}

std::optional<std::string_view> import_set::imported_name(std::uint16_t offset) const {
    // A length byte stands before the characters. A name that runs past the table gives none, and
    // one with a zero byte inside ends there.
    const std::optional<std::uint8_t> length = imported_names_.u8(offset);
    if (!length) return std::nullopt;
    const std::optional<ne::byte_view> name = imported_names_.slice(offset + 1u, *length);
    if (!name) return std::nullopt;
    const std::string_view chars = name->chars();
    return chars.substr(0, chars.find('\0'));
}

std::optional<std::string_view> import_set::known_name(std::uint16_t module_index, std::uint16_t ordinal) {
    // A failed lookup is stored too, as an empty optional, so it is not repeated. The returned
    // view stays good as the map grows, since unordered_map does not move its elements.
    const auto [at, added] = by_ordinal_.try_emplace(key(module_index, ordinal));
    if (added) {
        if (const std::optional<std::string_view> name = module(module_index)) {
            // A lookup given in the options replaces the built-in tables: when it finds nothing,
            // they are not asked.
            if (w_.options().known_name) {
                at->second = w_.options().known_name(*name, ordinal);
            } else if (const char* builtin = ne::builtin_import_name(*name, ordinal)) {
                at->second = std::string(builtin);
            }
        }
    }
    if (!at->second) return std::nullopt;
    return std::string_view(*at->second);
}

void import_set::add(const ne::relocation_record& r) {
    const std::uint8_t target = r.target_type();
    if (target != ne::NR_IMPORT_ORDINAL && target != ne::NR_IMPORT_NAME) return;
    if (!module(r.nr_mod())) return;
    if (target == ne::NR_IMPORT_ORDINAL) {
        // Called for its side effect: it enters the key in by_ordinal_, with or without a name.
        known_name(r.nr_mod(), r.nr_proc());
    } else if (imported_name(r.nr_proc())) {
        by_name_.try_emplace(key(r.nr_mod(), r.nr_proc()), true);
    }
}

void import_set::write_sorted() {
    std::vector<listed_import> listed;
    listed.reserve(by_ordinal_.size() + by_name_.size());
    for (const auto& [k, name] : by_ordinal_) {
        const auto index = static_cast<std::uint16_t>(k >> 16);
        const std::optional<std::string_view> module_name = module(index);
        if (!module_name) continue;
        listed.push_back({*module_name, static_cast<std::uint16_t>(k & 0xFFFF),
                          name ? std::string_view(*name) : std::string_view(), name.has_value()});
    }
    // Both lookups can be dereferenced unchecked because add enters a key here only after the
    // module and the name were found.
    for (const auto& [k, unused] : by_name_) {
        listed.push_back({*module(static_cast<std::uint16_t>(k >> 16)), std::nullopt,
                          *imported_name(static_cast<std::uint16_t>(k & 0xFFFF)), false});
    }
    // Sorted by the report's text, letter case aside; of equal texts the
    // first stays.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) order.emplace_back(report_text(listed[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return compare_folded(a.first, b.first) < 0; });
    // unique drops only neighbours, so it must compare as the sort does. Imports by ordinal were
    // listed first and win over an import by name with the same text.
    order.erase(std::unique(order.begin(), order.end(),
                            [](const auto& a, const auto& b) { return compare_folded(a.first, b.first) == 0; }),
                order.end());

    rapidjson::Writer<output_buffer>& json = w_.json();
    json.StartArray();
    for (const auto& [text, index] : order) {
        const listed_import& import = listed[index];
        json.StartObject();
        w_.key("module");
        w_.bytes(import.module);
        if (import.ordinal) {
            w_.key("ordinal");
            w_.number(*import.ordinal);
            w_.key("known_name");
            w_.bytes_or_null(import.known ? std::optional(import.name) : std::nullopt);
        } else {
            w_.key("name");
            w_.bytes(import.name);
            w_.key("known_name");
            w_.json().Null();
        }
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace nejson
