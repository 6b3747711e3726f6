/*
 * Turns the resources of an NE executable into separate files in one directory and returns an exit
 * status. extract_resources opens the executable and the directory, reads the table and hands it
 * to an extraction object, whose run_over clips the resources to the file, sets a byte budget and
 * picks a writer by resource type. The writers charge their plans to that shared budget and pass
 * them to write, which copies the executable's bytes in blocks. A warning sets status 1 and the
 * work goes on; an exhausted budget stops the extraction, and a failed read ends the run.
 */
#include "nepeek/extract.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "io/visible_text.h"
#include "neformat/resource_table.h"
#include "neformat/signatures.h"
#include "nepeek/exe_type.h"
#include "nepeek/extract_images.h"
#include "nepeek/extract_names.h"

namespace nepeek {

namespace {

// The most that a standard file adds to its resource's bytes: a bitmap's
// 14-byte file header, or an icon directory's 6-byte header with the 2
// bytes by which each 16-byte entry outgrows the group's 14-byte one.
constexpr std::uint64_t HEADER_ALLOWANCE = 16;
// The executable is copied into a file in pieces of at most this size.
constexpr std::size_t COPY_PIECE_SIZE = 1 << 16;

// The numbers have these meanings in a Windows table only, so type 3 of an OS/2 table is not taken
// for an icon. A type given by name does not match either, whatever its number field holds.
bool is_windows_type(const ne::resource_entry& r, ne::resource_form form, std::uint16_t type) {
    return form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer && r.type.number == type;
}

// The bytes of the executable the resources cover, each counted once
// however many resources share it, with the headers' allowance for each.
std::uint64_t resource_bytes_bound(const std::vector<held_resource>& held) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
    for (const held_resource& r : held) {
        if (r.held != 0) extents.emplace_back(r.entry->offset, r.entry->offset + r.held);
    }
    // Sorting by start lets one pass find the overlaps: `reached` is the furthest end so far, and
    // a range counts only from there on. [100, 200) and [150, 250) cover 100 + 50 = 150 bytes, and
    // for two resources the bound is 150 + 2 * 16 = 182.
    std::sort(extents.begin(), extents.end());
    std::uint64_t covered = 0;
    std::uint64_t reached = 0;
    for (auto [start, end] : extents) {
        start = std::max(start, reached);
        if (end > start) covered += end - start;
        // A range that lies inside an earlier one must not pull `reached` back, or the next range
        // would count bytes twice.
        reached = std::max(reached, end);
    }
    return covered + HEADER_ALLOWANCE * held.size();
}

// One pass over one table. It holds references to the report and the directory, and its maps point
// into the table given to run_over, so all three must outlive its use. The writers rely on the
// budget and the maps that run_over sets up first.
class extraction {
public:
    extraction(report& run, io::output_directory& directory, std::string shown_directory)
        : run_(run), directory_(directory), shown_directory_(std::move(shown_directory)) {}

    int status() const { return status_; }

    void run_over(const ne::resource_table& table, std::uint64_t file_size);

private:
    // Only for messages and the list of files; the files themselves are created by bare name
    // inside directory_.
    std::string shown(const std::string& name) const { return shown_directory_ + name; }

    // "Warning: <what> -- <why> "<DIR/name>"." on standard error; the run
    // will end with status 1.
    void warn(const char* what, const std::string& why, const std::string& name) {
        cmdline::err_write(run_.session, std::string("Warning: ") + what + " -- " + why + " \"" + shown(name) + "\".\n");
        status_ = 1;
    }

    // Returns a copy the caller owns. A failed read ends the run, while a failed write costs only
    // the one file.
    std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t size) {
        const ne::table_bytes block = run_.exe().read_block(offset, size);
        if (block.state == ne::table_state::read_failed) run_.end_unless_read(block.state, block.error);
        return std::vector<std::uint8_t>(block.bytes.begin(), block.bytes.end());
    }

    bool write(const std::string& name, const file_plan& plan);
    void write_group(const held_resource& group, const std::string& name, bool cursor);
    void write_bitmap(const held_resource& bitmap, const std::string& name);
    void write_raw(const held_resource& resource, const std::string& name);
    void stop_at_bound(const std::string& name);

    report& run_;
    io::output_directory& directory_;
    std::string shown_directory_;
    std::uint64_t bound_ = 0;   // what all the files may hold
    std::uint64_t budget_ = 0;  // what is left of it
    // Set by stop_at_bound and looked at before each resource, so the warning about the bound
    // appears at most once.
    bool stopped_ = false;
    image_resources icons_;
    image_resources cursors_;
    int status_ = 0;
};

// Writes the plan's pieces in order and returns true only when the creation, the writes and the
// close all succeeded. The writers have charged the budget before they call this, and a failure
// gives nothing back.
bool extraction::write(const std::string& name, const file_plan& plan) {
    // Cleared so that an error left by earlier work is not reported as the reason for this
    // failure.
    errno = 0;
    std::unique_ptr<io::output_file> file = directory_.create(name);
    if (!file) {
        warn("Cannot create file", cmdline::error_text(), name);
        return false;
    }
    bool written = true;
    for (const file_piece& piece : plan.pieces) {
        if (!piece.from_executable) {
            written = file->write(piece.bytes.data(), piece.bytes.size());
        }
        // A piece made in memory has length 0 and skips this loop. A range of 150000 bytes is
        // copied as 65536, 65536 and 18928.
        for (std::uint64_t done = 0; written && done < piece.length; done += COPY_PIECE_SIZE) {
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(COPY_PIECE_SIZE, piece.length - done));
            const std::vector<std::uint8_t> bytes = read(piece.offset + done, size);
            written = file->write(bytes.data(), bytes.size());
        }
        if (!written) break;
    }
    // The file is closed after a failed write too, and a failing close counts as a failed write,
    // so a name is listed only once its file is complete.
    if (!file->close()) written = false;
    if (!written) {
        warn("Cannot write file", cmdline::error_text(), name);
        return false;
    }
    if (run_.routing != nullptr) {
        run_.routing->standard_output() << shown(name) << '\n';
    } else {
        run_.out.str(shown(name)).str("\n");
    }
    return true;
}

// Does not leave the loop itself: run_over sees stopped_ before its next resource. Even a 20-digit
// bound makes a text of 78 characters, which fits the buffer.
void extraction::stop_at_bound(const std::string& name) {
    char why[96];
    std::snprintf(why, sizeof why, "the files would hold more than the %llu bytes of the resources",
                  static_cast<unsigned long long>(bound_));
    warn("Extraction stopped", why, name);
    stopped_ = true;
}

void extraction::write_group(const held_resource& group, const std::string& name, bool cursor) {
    if (!group.whole()) {
        warn("Resource not written", "it is cut short by the end of the file", name);
        return;
    }
    const std::vector<std::uint8_t> directory = read(group.entry->offset, static_cast<std::size_t>(group.held));
    // budget_ goes in by reference and comes back lowered by what the group takes. The reader is
    // called for cursor hotspots only; the images are copied later, by write.
    const image_plan plan = group_file(
        directory, cursor, cursor ? cursors_ : icons_,
        [this](std::uint64_t offset, std::size_t size) { return read(offset, size); }, budget_);
    for (const std::string& problem : plan.problems) {
        warn(plan.written ? "Image left out" : "Resource not written", problem, name);
    }
    // Both conditions can hold: when the budget runs out midway, the file is still written with
    // the images that fitted, and only then does the extraction stop.
    if (plan.written) write(name, plan.plan);
    if (plan.reached_bound) stop_at_bound(name);
}

void extraction::write_bitmap(const held_resource& bitmap, const std::string& name) {
    const image_plan plan = bitmap_file(
        bitmap, [this](std::uint64_t offset, std::size_t size) { return read(offset, size); }, budget_);
    for (const std::string& problem : plan.problems) warn("Resource not written", problem, name);
    if (plan.written) write(name, plan.plan);
    if (plan.reached_bound) stop_at_bound(name);
}

void extraction::write_raw(const held_resource& resource, const std::string& name) {
    // A resource of length 0 still gets an empty file; one that has a length but no byte inside
    // the executable gets a warning instead.
    if (resource.held == 0 && resource.entry->length != 0) {
        warn("Resource not written", "it lies past the end of the file", name);
        return;
    }
    // Tested before the subtraction, which is unsigned and would wrap to a huge budget.
    if (resource.held > budget_) {
        stop_at_bound(name);
        return;
    }
    budget_ -= resource.held;
    file_plan plan;
    file_piece bytes;
    bytes.from_executable = true;
    bytes.offset = resource.entry->offset;
    bytes.length = resource.held;
    plan.pieces.push_back(bytes);
    write(name, plan);
}

void extraction::run_over(const ne::resource_table& table, std::uint64_t file_size) {
    const ne::resource_form form = table.form;
    std::vector<held_resource> held;
    held.reserve(table.resources.size());
    for (const ne::resource_entry& r : table.resources) {
        // The comparison guards an unsigned subtraction. In a file of 1000 bytes, a resource at
        // 900 with length 300 holds 100 bytes, and one at 1200 holds none.
        const std::uint64_t in_file = r.offset < file_size ? file_size - r.offset : 0;
        held.push_back({&r, std::min<std::uint64_t>(r.length, in_file)});
    }
    bound_ = budget_ = resource_bytes_bound(held);
    // A pass of its own, because a group may stand in the table before the images it names.
    // try_emplace keeps the first resource when an id occurs twice.
    for (const held_resource& h : held) {
        if (h.entry->id.kind != ne::resource_id::integer) continue;
        if (is_windows_type(*h.entry, form, ne::RT_ICON)) icons_.try_emplace(h.entry->id.number, h);
        if (is_windows_type(*h.entry, form, ne::RT_CURSOR)) cursors_.try_emplace(h.entry->id.number, h);
    }

    for (const held_resource& h : held) {
        if (stopped_) return;
        const ne::resource_entry& r = *h.entry;
        const bool windows = form == ne::resource_form::windows;
        // Images are written inside their groups.
        if (is_windows_type(r, form, ne::RT_ICON) || is_windows_type(r, form, ne::RT_CURSOR)) continue;
        if (!windows && !r.placed) {
            warn("Resource not written", "no segment holds it", extracted_file_name(r.type, r.id, ".bin", false));
            continue;
        }
        if (is_windows_type(r, form, ne::RT_GROUP_ICON)) {
            write_group(h, extracted_file_name(r.type, r.id, ".ico", true), false);
        } else if (is_windows_type(r, form, ne::RT_GROUP_CURSOR)) {
            write_group(h, extracted_file_name(r.type, r.id, ".cur", true), true);
        } else if (is_windows_type(r, form, ne::RT_BITMAP)) {
            write_bitmap(h, extracted_file_name(r.type, r.id, ".bmp", true));
        } else if (is_windows_type(r, form, ne::RT_FONT)) {
            write_raw(h, extracted_file_name(r.type, r.id, ".fnt", true));
        } else {
            // `windows` is false for an OS/2 table, whose type 3 is then named "type3" and not
            // "icon".
            write_raw(h, extracted_file_name(r.type, r.id, ".bin", windows));
        }
    }
}

// The table as the image decodes it; a failed read ends the run.
const ne::resource_table& read_table(report& run) {
    ne::image& exe = run.exe();
    const ne::table_bytes& bytes = exe.resource_table_bytes();
    // Checked on the raw bytes, since the table states told apart in usable_table do not include a
    // failed read.
    if (bytes.state == ne::table_state::read_failed) run.end_unless_read(bytes.state, bytes.error);
    return exe.resources();
}

// Whether the table can be extracted; warns about what it lacks.
bool usable_table(report& run, const ne::resource_table& table) {
    // A truncated table is still used for the records it yielded. The caller sets status 1 for
    // both damaged states.
    switch (table.state) {
    case ne::resource_table_state::shift_too_large: {
        char text[96];
        std::snprintf(text, sizeof text, "Warning: Resource alignment shift %u is too large; nothing extracted.\n",
                      unsigned{table.shift});
        cmdline::err_write(run.session, text);
        return false;
    }
    case ne::resource_table_state::truncated:
        cmdline::err_write(run.session, "Warning: Resource table ends inside a record.\n");
        return true;
    case ne::resource_table_state::whole: return true;
    }
    return true;
}

}  // namespace

// The fatal checks come before the first file is created: a file that is not NE, a directory that
// does not open, or a size or table that cannot be read leaves no output behind.
int extract_resources(report& run, io::output_files& outputs) {
    // Standard output is the list of files written, and nothing else.
    if (run.routing != nullptr) run.routing->send_messages_to_standard_error();
    run.exe_open();
    if (detect_exe_type(run) != ne::NE_SIGNATURE) {
        cmdline::msg_fatal(run.session, "Not a Windows .EXE file -- \"%s\".", {io::visible(run.exe_name()).c_str()});
    }
    const std::string& path = run.settings.extract_directory;
    errno = 0;
    std::unique_ptr<io::output_directory> directory = outputs.open_directory(path);
    if (!directory) {
        cmdline::msg_fatal_file(run.session, "Cannot open directory", cmdline::error_text(),
                                io::visible(path).c_str());
    }
    // run_over clips the resources against this size, so there is nothing to fall back on without
    // it.
    const std::optional<std::uint64_t> file_size = run.exe().file_size();
    if (!file_size) run.fatal_file("Error reading .EXE file", cmdline::error_text());

    const ne::resource_table& table = read_table(run);
    int status = table.state == ne::resource_table_state::whole ? 0 : 1;
    if (usable_table(run, table)) {
        // The slash completes the shown path only: "out" and "out/" both list a file as
        // "out/groupicon-1.ico".
        extraction writing(run, *directory, io::visible(path) + (path.back() == '/' ? "" : "/"));
        writing.run_over(table, *file_size);
        status = std::max(status, writing.status());
    }
    run.exe_close();
    return status;
}

}  // namespace nepeek
