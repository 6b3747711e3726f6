#include "neformat/codeview_directory.h"

#include <algorithm>

namespace ne {

namespace {

// A 16-bit counter walks the entries of one NB07 directory.
constexpr std::uint32_t MAX_NB07_ENTRIES = 32768;

}  // namespace

cv_directory_walk::cv_directory_walk(file_reader& reader, const codeview_location& codeview)
    : reader_(&reader), codeview_(codeview) {}

std::optional<cv_dir_entry> cv_directory_walk::next() {
    if (ended_) return std::nullopt;
    return codeview_.layout == cv_layout::nb07 ? next_nb07() : next_older();
}

std::optional<cv_dir_entry> cv_directory_walk::stop(cv_directory_end end) {
    ended_ = true;
    end_ = end;
    return std::nullopt;
}

std::optional<cv_dir_entry> cv_directory_walk::stop(const cv_failure& failure) {
    ended_ = true;
    failure_ = failure;
    return std::nullopt;
}

// NB07: a chain of directories, each a header and entries of the size it
// gives. The header of each directory is read once its predecessor's entries
// have all been handed out, and each entry as it is asked for.
std::optional<cv_dir_entry> cv_directory_walk::next_nb07() {
    if (!started_) {
        started_ = true;
        if (!open_nb07_directory(codeview_.directory)) return std::nullopt;
    }
    for (;;) {
        if (entries_left_ > 0) {
            --entries_left_;
            const cv_block entry = read_cv_block(*reader_, entry_at_, cv_dir_entry::NB07_MIN_SIZE);
            if (entry.failure) return stop(*entry.failure);
            if (entry.held < entry.bytes.size()) cut_short_ = true;
            entry_at_ += header_.entry_size;
            if (std::optional<cv_dir_entry> decoded = decode_cv_nb07_entry(entry.view())) return decoded;
            entries_left_ = 0;  // the file ends inside the directory
        }
        if (header_.next_directory == 0) return stop(cv_directory_end::walked);
        if (!open_nb07_directory(codeview_.base + header_.next_directory)) return std::nullopt;
    }
}

bool cv_directory_walk::open_nb07_directory(std::uint64_t position) {
    if (position == 0 || !visited_.insert(position).second) {
        stop(cv_directory_end::walked);
        return false;
    }
    const cv_block bytes = read_cv_block(*reader_, position, cv_dir_header::SIZE);
    if (bytes.failure) {
        stop(*bytes.failure);
        return false;
    }
    if (bytes.held < bytes.bytes.size()) cut_short_ = true;
    const std::optional<cv_dir_header> header = decode_cv_dir_header(bytes.view());
    if (!header || header->entry_size < cv_dir_entry::NB07_MIN_SIZE) {
        stop(cv_directory_end::inconsistent);
        return false;
    }
    header_ = *header;
    entries_left_ = std::min(header->entry_count, MAX_NB07_ENTRIES);
    entry_at_ = position + header->header_size;
    return true;
}

// The older layout: a 16-bit count, then the entries, read as one block.
std::optional<cv_dir_entry> cv_directory_walk::next_older() {
    if (!started_) {
        started_ = true;
        const cv_block count_bytes = read_cv_block(*reader_, codeview_.directory, 2);
        if (count_bytes.failure) return stop(*count_bytes.failure);
        const std::uint16_t count = count_bytes.view().u16(0).value_or(0);
        older_entries_ = read_cv_block(*reader_, codeview_.directory + 2,
                                       std::size_t{count} * cv_dir_entry::OLDER_SIZE);
        if (older_entries_.failure) return stop(*older_entries_.failure);
        cut_short_ = count_bytes.held < count_bytes.bytes.size() || older_entries_.held < older_entries_.bytes.size();
    }
    const std::optional<byte_view> entry =
        older_entries_.view().slice(older_next_ * cv_dir_entry::OLDER_SIZE, cv_dir_entry::OLDER_SIZE);
    if (!entry) {
        older_entries_ = {};
        return stop(cv_directory_end::walked);
    }
    ++older_next_;
    return decode_cv_older_entry(*entry);
}

}  // namespace ne
