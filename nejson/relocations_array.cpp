// "relocations" and "imports": one walk over every segment's relocation
// records writes the records (unless -NORELOC asks for null) and gathers
// the distinct imports, which follow sorted.
#include <algorithm>
#include <cstdio>
#include <bitset>
#include <memory>
#include <unordered_map>
#include <vector>

#include "neformat/builtin_names.h"
#include "nejson/imports.h"
#include "nejson/object_writer.h"
#include "nejson/record_text.h"
#include "nejson/segment_place.h"

namespace nejson {

namespace {

// The listing's limit of records in one segment: past it the records are
// taken for compressed.
constexpr std::uint32_t MAX_SEGMENT_RELOCATIONS = 8191;
constexpr std::uint16_t CHAIN_END = 0xFFFF;

const char* source_word(std::uint8_t stype) {
    switch (stype) {
    case ne::NR_STYPE_LOBYTE: return "lobyte";
    case ne::NR_STYPE_SEGMENT: return "segment";
    case ne::NR_STYPE_FAR_POINTER: return "far_pointer";
    case ne::NR_STYPE_OFFSET: return "offset";
    case ne::NR_STYPE_POINTER48: return "pointer48";
    case ne::NR_STYPE_OFFSET32: return "offset32";
    default: return nullptr;
    }
}

// A segment's bytes as the loader would change them while it follows the
// chains: only the bytes read are touched, and a link outside them ends
// its chain.
class chain_image {
public:
    explicit chain_image(ne::byte_view bytes) : bytes_(bytes.data(), bytes.data() + bytes.size()) {}
    std::uint16_t link_at(std::uint32_t offset) const {
        if (std::size_t{offset} + 2 > bytes_.size()) return CHAIN_END;
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    void set_word(std::uint32_t offset, std::uint16_t value) {
        if (offset < bytes_.size()) bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
        if (offset + 1 < bytes_.size()) bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

class relocation_walk {
public:
    relocation_walk(object_writer& w, import_set& imports) : w_(w), imports_(imports) {}

    void segment(std::uint16_t number, const ne::segment_entry& segment);

private:
    // The locations a record fixes up beyond its own: those its chain links.
    void follow(const ne::relocation_record& r, std::uint16_t next);
    void apply(const ne::relocation_record& r, std::uint16_t location) {
        // The loader stores the selector in a SEG location, sign-extended
        // from the target's low byte, before later records read it.
        if (r.nr_stype == ne::NR_STYPE_SEGMENT) {
            const auto low_byte = static_cast<std::int8_t>(r.target_low & 0xFF);
            image_->set_word(location, static_cast<std::uint16_t>(static_cast<std::int16_t>(low_byte)));
        }
    }
    void write_record(std::uint16_t number, const ne::relocation_record& r);
    void write_target(const ne::relocation_record& r);
    // A module's name as a JSON value, escaped once per module.
    std::string_view module_json(std::uint16_t index);
    // A name as a JSON value, or null.
    std::string_view name_json(const std::optional<std::string_view>& name);

    object_writer& w_;
    import_set& imports_;
    // The record being written; a large listing holds hundreds of thousands.
    record_text record_;
    std::vector<std::string> module_json_;  // by module index; empty until escaped
    std::string name_json_;
    std::unique_ptr<chain_image> image_;
    std::bitset<0x10000> visited_;
    std::vector<std::uint16_t> chain_;
};

void relocation_walk::segment(std::uint16_t number, const ne::segment_entry& segment) {
    ne::image& exe = w_.exe();
    const std::uint16_t align = exe.header().value.ne_align;
    const std::uint64_t data_at = segment_data_offset(segment, align);
    const std::uint64_t records_at = segment_records_at(segment, align);
    const ne::relocation_block block = exe.read_relocations(records_at, MAX_SEGMENT_RELOCATIONS);
    if (!block.count) {
        if (block.error != 0) w_.defer_refusal(1, w_.read_failure_text(block.error));
        if (!w_.for_nelist()) w_.defer_refusal(1, w_.named_text("Unexpected EOF"));
        w_.note_if_past_end(records_at, "segment data");
        w_.note_if_past_end(records_at + 2, "relocation records");
    }
    if (block.stored_count == 0 || w_.refusal_deferred()) return;
    if (block.records.state == ne::table_state::too_large) {
        w_.defer_refusal(1, "compressed relocation records?");
        return;
    }
    const std::uint32_t data_length = std::clamp<std::uint32_t>(segment_data_length(segment), 1, 0xFFFF);
    const ne::table_bytes data = exe.read_block(data_at, data_length);
    if (data.state == ne::table_state::read_failed) {
        w_.defer_refusal(1, w_.read_failure_text(data.error));
        return;
    }
    image_ = std::make_unique<chain_image>(data.view());
    visited_.reset();
    w_.note_if_cut(block.records, "relocation records");

    // The report stops at the file's end: only the records it holds whole.
    const ne::byte_view records = w_.for_nelist() ? block.records.view() : block.records.held_view();
    ne::relocation_record r;
    for (std::size_t at = 0; ne::decode_relocation_record(records.tail(at), r); at += ne::relocation_record::SIZE) {
        imports_.add(r);
        if (!w_.options().relocations) continue;
        write_record(number, r);
    }
    if (block.records.state == ne::table_state::read_failed) {
        w_.defer_refusal(1, w_.read_failure_text(block.records.error));
    } else if (block.records.state == ne::table_state::cut_short && !w_.for_nelist()) {
        w_.defer_refusal(1, w_.named_text("Unexpected EOF"));
    }
}

void relocation_walk::follow(const ne::relocation_record& r, std::uint16_t next) {
    chain_.clear();
    apply(r, r.nr_soff);
    // An operating-system fixup's chain would only repeat an earlier target,
    // and an additive record fixes up its own location alone.
    if (r.target_type() == ne::NR_OS_FIXUP || r.additive()) return;
    visited_.set(r.nr_soff);
    for (std::uint16_t location = next; location != CHAIN_END && !visited_.test(location);) {
        visited_.set(location);
        const std::uint16_t link = image_->link_at(location);
        apply(r, location);
        chain_.push_back(location);
        // The first chained location counts even at offset 0; a later link
        // of 0 ends the chain.
        if (link == 0) break;
        location = link;
    }
}

std::string_view relocation_walk::module_json(std::uint16_t index) {
    if (index >= module_json_.size()) module_json_.resize(std::size_t{index} + 1);
    std::string& json = module_json_[index];
    if (json.empty()) {
        const std::optional<std::string_view> name = imports_.module(index);
        if (name) {
            append_json_string(json, *name);
        } else {
            json = "null";
        }
    }
    return json;
}

std::string_view relocation_walk::name_json(const std::optional<std::string_view>& name) {
    name_json_.clear();
    if (name) {
        append_json_string(name_json_, *name);
    } else {
        name_json_ = "null";
    }
    return name_json_;
}

void relocation_walk::write_record(std::uint16_t number, const ne::relocation_record& r) {
    // Taken before the record's own fixup can rewrite the location.
    follow(r, image_->link_at(r.nr_soff));
    record_.clear();
    record_.open_object();
    record_.key("segment");
    record_.number(number);
    record_.key("offset");
    record_.number(r.nr_soff);
    record_.key("source");
    if (const char* word = source_word(r.nr_stype)) {
        record_.word(word);
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", r.nr_stype);
        record_.word(hex);
    }
    record_.key("additive");
    record_.boolean(r.additive());
    record_.key("chain");
    record_.open_array();
    for (const std::uint16_t location : chain_) record_.number(location);
    record_.close_array();
    record_.key("target");
    write_target(r);
    record_.close_object();
    w_.json().raw(record_.text(), rapidjson::kObjectType);
}

void relocation_walk::write_target(const ne::relocation_record& r) {
    record_.open_object();
    record_.key("kind");
    switch (r.target_type()) {
    case ne::NR_INTERNAL_REF:
        record_.word("internal");
        record_.key("segment");
        if (r.nr_segno() == ne::NR_MOVABLE_SEGMENT) {
            record_.word("movable");
            record_.key("entry");
        } else {
            record_.number(r.nr_segno());
            record_.key("offset");
        }
        record_.number(r.nr_entry());
        break;
    case ne::NR_IMPORT_ORDINAL:
        record_.word("import_ordinal");
        record_.key("module_index");
        record_.number(r.nr_mod());
        record_.key("module");
        record_.raw(module_json(r.nr_mod()));
        record_.key("ordinal");
        record_.number(r.nr_proc());
        record_.key("name");
        record_.raw(name_json(imports_.known_name(r.nr_mod(), r.nr_proc())));
        break;
    case ne::NR_IMPORT_NAME:
        record_.word("import_name");
        record_.key("module_index");
        record_.number(r.nr_mod());
        record_.key("module");
        record_.raw(module_json(r.nr_mod()));
        record_.key("name_offset");
        record_.number(r.nr_proc());
        record_.key("name");
        record_.raw(name_json(imports_.imported_name(r.nr_proc())));
        break;
    default:
        record_.word("os_fixup");
        record_.key("fixup");
        record_.number(r.nr_ostype());
        record_.key("reserved");
        record_.number(r.nr_osres());
        break;
    }
    record_.close_object();
}

}  // namespace

void write_relocations_and_imports(object_writer& w) {
    import_set imports(w);
    relocation_walk walk(w, imports);
    w.key("relocations");
    if (w.options().relocations) {
        w.json().StartArray();
    } else {
        w.json().Null();
    }
    const std::vector<ne::segment_entry>& segments = w.exe().segments();
    for (std::size_t i = 0; i < segments.size() && !w.refusal_deferred(); ++i) {
        const ne::segment_entry& segment = segments[i];
        if ((segment.ns_flags & ne::NS_RELOCINFO) == 0) continue;
        // The report passes over a segment without data.
        if (!w.for_nelist() && segment.ns_sector == 0) continue;
        walk.segment(static_cast<std::uint16_t>(i + 1), segment);
    }
    if (w.options().relocations) w.json().EndArray();
    w.key("imports");
    imports.write_sorted();
}

}  // namespace nejson
