// The viewers and list displays over arbitrary data files, headless, with the real error
// handler.
//
// Input: six header bytes, then the data. Header:
//  0  the screen to start from (one of `starts`);
//  1  its variant: which file it shows, and the visit flags it meets;
//  2  the answer or the choice it is given;
//  3  the time of day the virtual clock starts at (some runs cross midnight);
//  4  the keys typed (one of `key_scripts`, low four bits) and the time between them;
//  5  flags: write the files of the screens that follow too; let the first file appear only
//     once the program waits (after "Insert proper disk").
// The data is split at each "@@@\n" into up to four parts: the file the screen reads, then the
// files read after it (the part before stands in for a missing one); a fourth part, when there
// is one, is typed instead of the script, byte by byte.
//
// A run ends when the program ends, waits for a key no one typed, or has entered a few screens.
// Besides the sanitizers, checked: every image shown has its cursor on the screen; the program
// ends only with a status it has; and no failure happens inside the error handler (no printer
// is attached, so nothing the handler does can fail).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/startup.h"
#include "screens/state.h"

namespace {

using namespace norvalix;

constexpr std::size_t header_size = 6;
constexpr int screens_per_run = 6;
constexpr std::string_view part_separator = "@@@\n";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_viewers: %s\n", what);
    std::abort();
}

// ---- The data tree, held in memory ----

MemoryTree tree;  // the files of a run, by platform path; emptied after it
// The files of earlier runs, taken out of the tree with the memory they hold: a run reuses
// them, so that writing its files allocates next to nothing.
std::vector<MemoryTree::node_type> spare_files;

void write_data_file(std::string_view data_path, std::string_view bytes) {
    if (spare_files.empty()) {
        tree[platform_path(data_path)].assign(bytes);
        return;
    }
    MemoryTree::node_type file = std::move(spare_files.back());
    spare_files.pop_back();
    assign_platform_path(file.key(), data_path);
    auto placed = tree.insert(std::move(file));
    placed.position->second.assign(bytes);
    if (!placed.inserted) spare_files.push_back(std::move(placed.node));
}

void empty_tree() {
    while (!tree.empty()) spare_files.push_back(tree.extract(tree.begin()));
}

// ---- What a run starts from ----

constexpr ScreenId starts[] = {
    ScreenId::interactive_viewer,      ScreenId::automated_viewer,
    ScreenId::numbered_section_viewer, ScreenId::id_entry_display,
    ScreenId::commercial_list_display, ScreenId::commercial_entry_display,
    ScreenId::taxonomic_index_tour,    ScreenId::plants_letter_list,
    ScreenId::botanical_groups_list,
};

// Files of the paged viewers: one for every way their return routing goes, and one for none.
constexpr std::string_view viewer_files[] = {
    "qavlin\\notes\\intro",       "qavlin\\expand\\genadv",      "qavlin\\azsci\\asci",
    "qavlin\\azcom\\acom",        "qavlin\\fams\\ords",          "qavlin\\eimat\\eimat1",
    "qavlin\\eipl\\eipl9",        "qavlin\\eian\\medvet1",       "qavlin\\preyhost\\mamhst8",
    "qavlin\\parapred\\insctpp0", "qavlin\\parapred\\birdprd1",  "qavlin\\bctrade\\bctrade.gen",
    "qavlin\\plfams\\plfam115",   "qavlin\\aggrps\\aggrp149",    "qavlin\\pathworm\\fungi",
    "qavlin\\other\\topic",
};

constexpr std::string_view section_files[] = {
    "qavlin\\eipl\\eipl9", "qavlin\\eian\\medvet2", "qavlin\\pathworm\\worms",
    "qavlin\\ord61\\6119",
};

constexpr std::string_view supplier_list = "qavlin\\bctrade\\bcsups.lst";
constexpr std::string_view organism_references = "qavlin\\bctrade\\bcorgs.lst";
constexpr std::string_view supplier_entries = "qavlin\\bctrade\\bcsups1";
constexpr std::string_view organism_entries = "qavlin\\bctrade\\bcorgs1";

constexpr std::string_view commercial_lists[] = {
    supplier_list,
    "qavlin\\bctrade\\bcorgs1.lst",
    "qavlin\\bctrade\\bcorgs2.lst",
    "qavlin\\bctrade\\bcorgs3.lst",
    "qavlin\\bctrade\\bcorgs4.lst",
    "qavlin\\bctrade\\bcorgs5.lst",
    "qavlin\\bctrade\\bcorgs9.lst",
};

constexpr std::string_view id_answers[] = {"57.41.001", "61.19.056", "", "5", "57.41.00"};

constexpr std::string_view key_scripts[] = {
    "",           "\r",          "0\r",        "\r\r\r\r\r\r", "\r0\r",     "1\r",
    "5\r",        "x\r0\r",      "\x1c",       "\x03\r",       "\r\r0\r1\r2\r",
    "\x10\r\x10", "\r\r\r\r0\r", "0\r0\r0\r0\r", "\x1b\r",     "2\r\r0\r",
};
constexpr std::int64_t key_gaps[] = {1, 30, 120, 250, 510, 700, 1000, 3};

struct DataFile {
    std::string_view path;
    std::size_t part;
    bool follower = false;  // read only by the screens that come after the first
};

// ---- Stopping a run ----

struct EnoughScreens {};
int screens_entered = 0;
// With NORVALIX_FUZZ_TRACE set (when an input is run alone to see what it does), the screens
// entered and the last screen shown go to standard error.
const bool tracing = std::getenv("NORVALIX_FUZZ_TRACE") != nullptr;

void count_screen(ScreenId entered) {
    if (tracing) std::fprintf(stderr, "screen %s\n", screen_name(entered));
    if (++screens_entered > screens_per_run) throw EnoughScreens{};
}

void trace_end(const char* how) {
    if (!tracing) return;
    std::fprintf(stderr, "run ended: %s\n", how);
    for (const std::string& row : screen_text()) std::fprintf(stderr, "|%s\n", row.c_str());
}

// Into `parts`, which keeps its memory from run to run.
void split_parts(std::string_view data, std::vector<std::string_view>& parts) {
    parts.clear();
    while (parts.size() < 3 && !data.empty()) {
        const void* found = ::memmem(data.data(), data.size(), part_separator.data(),
                                     part_separator.size());
        if (found == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data.data());
        parts.push_back(data.substr(0, at));
        data.remove_prefix(at + part_separator.size());
    }
    parts.push_back(data);
}

// The first nine characters of a line of `bytes`, picked by `which`: an ID number the data
// holds, so that the entry display finds something.
std::string id_from_data(std::string_view bytes, unsigned which) {
    std::vector<std::string_view> lines;
    while (!bytes.empty() && lines.size() < 64) {
        const std::size_t end = bytes.find('\r');
        lines.push_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
        if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
    }
    if (lines.empty()) return {};
    return std::string(lines[which % lines.size()].substr(0, 9));
}

std::string pending_first_file;  // written at the first wait, when asked to
std::string pending_first_bytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_from_memory(&tree);
    std::uint8_t header[header_size] = {};
    std::memcpy(header, data, size < header_size ? size : header_size);
    const std::string_view body =
        size > header_size ? std::string_view(reinterpret_cast<const char*>(data) + header_size,
                                              size - header_size)
                           : std::string_view();
    // Kept from run to run with their memory, as the files are.
    static std::vector<std::string_view> parts;
    static std::vector<DataFile> files;
    split_parts(body, parts);
    std::string_view typed_keys;
    const bool keys_given = parts.size() == 4;
    if (keys_given) {
        typed_keys = parts.back().substr(0, 100);  // more keys than six screens can take
        parts.pop_back();
    }
    auto part = [&](std::size_t index) { return parts[std::min(index, parts.size() - 1)]; };

    const ScreenId first = starts[header[0] % std::size(starts)];
    const std::uint8_t variant = header[1];
    const std::uint8_t pick = header[2];
    const bool write_followers = (header[5] & 1) != 0;
    const bool first_file_late = (header[5] & 2) != 0;

    // Fresh program state each run, on one backend started over: a new backend per run would
    // cost its allocations, and memory freed only in the next run makes libFuzzer look for
    // leaks.
    constexpr std::int64_t ten_o_clock = 10 * 360000;
    constexpr std::int64_t before_midnight = 24 * 360000 - 1000;
    const std::int64_t start =
        ((header[3] & 1) ? before_midnight : ten_o_clock) + (header[3] >> 1) * 7;
    static HeadlessBackend* const backend = new HeadlessBackend(start);
    backend->restart(start);
    attach_backend(*backend);
    backend->keep_presented(false);
    backend->on_present([](const ScreenImage& image) {
        if (image.cursor_row < 1 || image.cursor_row > screen_rows || image.cursor_column < 1 ||
            image.cursor_column > screen_columns) {
            std::fprintf(stderr, "fuzz_viewers: an image shown has its cursor at %d,%d\n",
                         image.cursor_row, image.cursor_column);
            std::abort();
        }
    });
    reset_program_state();
    make_shared_strings();
    set_error_handler(handle_error);
    screens_entered = 0;
    set_screen_observer(count_screen);

    switch (first) {
    case ScreenId::interactive_viewer:
    case ScreenId::automated_viewer:
        current_file = viewer_files[variant % std::size(viewer_files)];
        files.assign({{current_file, 0}});
        break;
    case ScreenId::numbered_section_viewer:
        current_file = section_files[variant % std::size(section_files)];
        answer = std::to_string(static_cast<int>(pick) - 16);
        files.assign({{current_file, 0}});
        break;
    case ScreenId::id_entry_display:
        current_file = "qavlin\\ord57\\5741";
        answer = (pick & 0x80) ? id_from_data(part(0), pick & 0x7f)
                               : std::string(id_answers[pick % std::size(id_answers)]);
        visit.id_entry = static_cast<std::int16_t>(variant % 3);
        files.assign({{current_file, 0}, {"qavlin\\ord61\\6119", 1, true}});
        break;
    case ScreenId::commercial_list_display:
        current_file = commercial_lists[variant % std::size(commercial_lists)];
        files.assign({{current_file, 0},
                      {supplier_entries, 1, true},
                      {organism_entries, 1, true},
                      {organism_references, 2, true},
                      {supplier_list, 2, true}});
        break;
    case ScreenId::commercial_entry_display: {
        const bool supplier = (variant & 1) != 0;
        current_file = supplier ? supplier_entries : organism_entries;
        choice = static_cast<std::int16_t>(pick % 64 - 2);
        visit.suppliers = static_cast<std::int16_t>((variant >> 1) % 3);
        visit.organisms_tour = (variant & 8) ? 7 : 0;
        files.assign({{current_file, 0},
                      {supplier ? organism_references : supplier_list, 1},
                      {supplier ? organism_entries : supplier_entries, 0, true},
                      {supplier ? supplier_list : organism_references, 1, true}});
        break;
    }
    case ScreenId::taxonomic_index_tour:
        files.assign({{"qavlin\\fams\\ords", 0},
                      {"qavlin\\fams\\57fams", 1},
                      {"qavlin\\ord57\\5741", 2},
                      {"qavlin\\ord61\\6119", 2, true}});
        break;
    case ScreenId::plants_letter_list:
        files.assign({{"qavlin\\azpl\\rpl", 0}, {"qavlin\\plfams\\plfam115", 1, true}});
        break;
    case ScreenId::botanical_groups_list:
        files.assign({{"qavlin\\plfams\\plfams.lst", 0}, {"qavlin\\plfams\\plfam115", 1, true}});
        break;
    default:
        fail("no such start");
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].follower && !write_followers) continue;
        bool seen = false;  // a file listed twice keeps the bytes it was first given
        for (std::size_t j = 0; j < i; ++j) seen = seen || files[j].path == files[i].path;
        if (seen) continue;
        if (i == 0 && first_file_late) {
            pending_first_file.assign(files[i].path);
            pending_first_bytes.assign(part(files[i].part));
            continue;
        }
        write_data_file(files[i].path, part(files[i].part));
    }
    if (first_file_late) {
        backend->on_wait([](HeadlessBackend&) {
            if (pending_first_file.empty()) return;
            write_data_file(pending_first_file, pending_first_bytes);
            pending_first_file.clear();
        });
    }

    // Keys from a moment after the first key flush on.
    const std::string_view keys =
        keys_given ? typed_keys : key_scripts[header[4] % std::size(key_scripts)];
    // All within a minute of virtual time: the program waits in slices of 20 ms, so keys
    // spread over hours would cost real time and find nothing more.
    constexpr std::int64_t longest_span = 6000;
    const std::int64_t gap = std::min(key_gaps[(header[4] >> 4) % std::size(key_gaps)],
                                      longest_span / static_cast<std::int64_t>(keys.size() + 1));
    for (std::size_t i = 0; i < keys.size(); ++i)
        backend->type_at(10 + static_cast<std::int64_t>(i) * gap, keys.substr(i, 1));

    try {
        run_screens(first);
    } catch (const ProgramEnd& end) {
        trace_end("the program ended");
        if (end.status != exit_status::normal && end.status != exit_status::failed &&
            end.status != exit_status::broken) {
            std::fprintf(stderr, "fuzz_viewers: the program ended with status %d\n", end.status);
            std::abort();
        }
    } catch (const UnhandledFailure& failure) {
        std::fprintf(stderr, "fuzz_viewers: %s\n", failure.message.c_str());
        std::abort();
    } catch (const OutOfInput&) {
        trace_end("waiting for a key");
    } catch (const EnoughScreens&) {
        trace_end("enough screens");
    }
    if (cursor_row() < 1 || cursor_row() > screen_rows || cursor_column() < 1 ||
        cursor_column() > screen_columns + 1 || window_top() < 1 ||
        window_top() > window_bottom() || window_bottom() > screen_rows)
        fail("the cursor or the text window left the screen");
    set_screen_observer(nullptr);
    close_all_files();
    pending_first_file.clear();
    read_from_memory(nullptr);
    empty_tree();
    backend->clear_schedule();
    // The Console's queues go back to their first size inside the run: memory a run takes
    // and leaves for the next to free makes libFuzzer run the input again to look for leaks.
    attach_backend(*backend);
    return 0;
}
