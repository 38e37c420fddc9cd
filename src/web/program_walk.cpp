// The walk runs the real screens on a backend of its own over the headless one: it answers
// each choice prompt with the next choice of the walk, keeps the screen that stands at each
// pause of a tour, and stops the run at the first prompt after the last choice.
#include "web/program_walk.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "catalogue/data_files.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/startup.h"
#include "screens/state.h"

namespace norvalix::web {
namespace {

// Thrown from the backend to end a run: the walk has seen what it came for.
struct WalkStop {};

// The anchor of what the screen running now shows in its file, from the program's state.
std::string anchor_now(ScreenId screen) {
    switch (screen) {
    case ScreenId::id_entry_display: return answer.substr(0, std::min(answer.size(), id_length));
    case ScreenId::numbered_section_viewer: {
        const double wanted = numeric_value(answer);
        if (wanted <= 0) return {};
        return "section-" + std::to_string(round_to_integer(wanted));
    }
    case ScreenId::commercial_entry_display: {
        const FileFacts* file = find_data_file(current_file);
        if (file == nullptr) return {};
        const bool supplier = file->format == Format::supplier_entries;
        return (supplier ? "supplier-" : "organism-") + std::to_string(choice);
    }
    default: return {};
    }
}

// What one run saw after its last choice.
struct Run {
    std::vector<ScreenId> entered;  // after the last choice
    std::vector<TourScreen> pauses;
    bool ended = false;
    bool cut_short = false;
    ScreenId waiting = ScreenId::main_menu;
    std::string file;  // the current file where it stopped
    ScreenRows rows;   // the screen where it stopped
};

Run* running = nullptr;

// The headless backend with the walk's hands on the keyboard.
class WalkBackend final : public Backend {
public:
    WalkBackend(std::vector<int> choices, std::size_t most_pauses)
        : choices_(std::move(choices)), most_pauses_(most_pauses) {}

    ScreenId screen = ScreenId::main_menu;  // the screen running now

    void present(const ScreenImage& image) override { inner_.present(image); }
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override {
        if (for_key) {
            if (next_ >= choices_.size()) throw WalkStop{};
            inner_.type(std::to_string(choices_[next_++]) + "\r");
            if (next_ == choices_.size()) running->entered.clear();
        } else if (timeout_ms > 0 && next_ == choices_.size()) {
            keep_pause();
        }
        inner_.collect_input(timeout_ms, for_key, out);
    }
    void glance_input(std::vector<InputEvent>& out) override { inner_.glance_input(out); }
    std::int64_t hundredths_since_midnight() override { return inner_.hundredths_since_midnight(); }
    void bell() override {}
    bool open_printer() override { return false; }
    PrinterStatus write_printer(std::string_view) override { return PrinterStatus::ok; }

private:
    // A pause waits many times; the screen it shows is kept once.
    void keep_pause() {
        ScreenRows rows = rows_of(screen_image());
        auto& pauses = running->pauses;
        if (!pauses.empty() && pauses.back().rows == rows) return;
        if (pauses.size() >= most_pauses_) {
            running->cut_short = true;
            throw WalkStop{};
        }
        pauses.push_back({std::move(rows), current_file, anchor_now(screen)});
    }

    HeadlessBackend inner_;
    std::vector<int> choices_;
    std::size_t next_ = 0;
    std::size_t most_pauses_;
};

WalkBackend* walking = nullptr;

Run run_choices(const std::filesystem::path& data_dir, const std::vector<int>& choices,
                std::size_t most_pauses) {
    Run run;
    running = &run;
    WalkBackend backend(choices, most_pauses);
    walking = &backend;
    attach_backend(backend);
    reset_program_state();
    make_shared_strings();
    set_error_handler(handle_error);
    use_data_directory(data_dir.string());
    set_screen_observer([](ScreenId id) {
        walking->screen = id;
        running->entered.push_back(id);
    });
    try {
        run_screens(ScreenId::main_menu);
    } catch (const ProgramEnd&) {
        run.ended = true;
    } catch (const WalkStop&) {
    } catch (const OutOfInput&) {
    } catch (const UnhandledFailure&) {
        run.ended = true;
    }
    close_all_files();
    set_screen_observer(nullptr);
    run.waiting = backend.screen;
    run.file = current_file;
    run.rows = rows_of(screen_image());
    running = nullptr;
    walking = nullptr;
    return run;
}

// The items of a menu: its rows that begin with a number and ")".
std::vector<MenuItem> items_of(const ScreenRows& rows) {
    std::vector<MenuItem> items;
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        const std::string& text = rows[row];
        std::size_t digits = 0;
        while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || digits >= text.size() || text[digits] != ')') continue;
        MenuItem item;
        item.number = std::stoi(text.substr(0, digits));
        item.row = row;
        items.push_back(item);
    }
    return items;
}

}  // namespace

ScreenRows rows_of(const ScreenImage& image) {
    ScreenRows rows;
    for (const ScreenRow& cells : image.cells) {
        std::string row(cells.begin(), cells.end());
        const std::size_t last = row.find_last_not_of(std::string_view(" \0", 2));
        row.resize(last == std::string::npos ? 0 : last + 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

Walk walk_program(const std::filesystem::path& data_dir, std::size_t most_tour_screens) {
    Walk walk;
    std::map<ScreenId, std::vector<int>> way_to;  // the choices that reach each menu
    std::vector<ScreenId> to_visit{ScreenId::main_menu};
    way_to[ScreenId::main_menu] = {};
    const std::filesystem::path absolute = std::filesystem::absolute(data_dir);
    for (std::size_t next = 0; next < to_visit.size(); ++next) {
        const ScreenId id = to_visit[next];
        const std::vector<int> way = way_to[id];
        Menu menu;
        menu.id = id;
        menu.rows = run_choices(absolute, way, SIZE_MAX).rows;
        menu.items = items_of(menu.rows);
        for (MenuItem& item : menu.items) {
            if (item.number <= 0) continue;  // a "0) Return" row of an automated screen
            std::vector<int> choices = way;
            choices.push_back(item.number);
            Run run = run_choices(absolute, choices, most_tour_screens);
            if (run.ended) {
                item.leads = Leads::end;
            } else if (run.pauses.empty() && !run.entered.empty() &&
                       run.waiting == ScreenId::interactive_viewer) {
                item.leads = Leads::file;
                item.file = run.file;
            } else if (run.pauses.empty()) {
                item.leads = Leads::menu;
                item.menu = run.waiting;
            } else {
                item.leads = Leads::tour;
                item.tour = walk.tours.size();
                Tour tour{id, item.number, std::move(run.pauses), run.waiting, run.cut_short};
                if (tour.cut_short) tour.returns_to = id;
                walk.tours.push_back(std::move(tour));
            }
            const ScreenId reached = item.leads == Leads::tour ? walk.tours.back().returns_to
                                     : item.leads == Leads::menu ? item.menu
                                                                 : ScreenId::count_;
            if (reached != ScreenId::count_ && !way_to.contains(reached)) {
                way_to[reached] = choices;
                to_visit.push_back(reached);
            }
        }
        walk.menus.push_back(std::move(menu));
    }
    return walk;
}

}  // namespace norvalix::web
