// The ways that `--search` prints below the lines it finds in the shipped tree, checked
// against the screens themselves: each menu route, followed headless from the main menu,
// reaches a screen that shows the line; each `--show` argument, run headless, shows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "catalogue/data_files.h"
#include "show_fixture.h"
#include "work_search/catalogued_files.h"
#include "work_search/work_search.h"

namespace norvalix::test {
namespace {

constexpr std::string_view shown_by = "shown by: norvalix --show ";

// What the search printed, as the texts each way is said to lead to.
struct Ways {
    std::map<std::string, std::set<std::string>> by_route;  // route -> lines
    std::map<std::string, std::set<std::string>> by_show;   // --show argument -> lines
    std::map<std::string, std::vector<std::string>> of_line;  // "path:line" -> its ways
};

std::string search_output(const std::vector<std::string>& words) {
    std::FILE* out = std::tmpfile();
    const auto files = work_search::catalogued_files();
    work_search::search_work(NORVALIX_DATA_DIR, files, work_search::Words(words), out, stderr,
                             true);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
    std::fclose(out);
    return text;
}

// Every menu route of the catalogue, longest first, so that a way is split at the route
// that it begins with, whatever the place after it holds.
std::vector<std::string> catalogue_routes() {
    std::vector<std::string> routes;
    for (const FileFacts& file : data_files()) {
        for (const std::string_view route : file.menu_paths) {
            if (!route.empty()) routes.emplace_back(route);
        }
    }
    std::sort(routes.begin(), routes.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return routes;
}

void read_ways(const std::string& output, Ways& ways) {
    static const std::vector<std::string> routes = catalogue_routes();
    std::string line_text, line_key;
    bool seen_before = false;  // the line was found by an earlier word: its ways are read
    std::size_t from = 0;
    while (from < output.size()) {
        const std::size_t end = output.find('\n', from);
        const std::string line = output.substr(from, end - from);
        from = end + 1;
        if (!line.starts_with("    ")) {
            const std::size_t path_end = line.find(':');
            const std::size_t number_end = line.find(": ", path_end + 1);
            ASSERT_NE(number_end, std::string::npos) << line;
            line_key = line.substr(0, number_end);
            line_text = line.substr(number_end + 2);
            seen_before = !ways.of_line.try_emplace(line_key).second;
            continue;
        }
        if (seen_before) continue;
        const std::string way = line.substr(4);
        ways.of_line[line_key].push_back(way);
        if (way.starts_with(shown_by)) {
            ways.by_show[way.substr(shown_by.size())].insert(line_text);
            continue;
        }
        const auto route = std::find_if(routes.begin(), routes.end(), [&](const std::string& r) {
            return way == r || way.starts_with(r + " > ");
        });
        ASSERT_NE(route, routes.end()) << "a way that is no route of the catalogue: " << way;
        ways.by_route[*route].insert(line_text);
    }
}

// Words that between them stand in nearly every line of the tree.
const Ways& shipped_ways() {
    static const Ways ways = [] {
        Ways all;
        for (const char* word : {"a", "e", "i", "o", "u", "y", "1", "2", "3"}) {
            read_ways(search_output({word}), all);
        }
        return all;
    }();
    return ways;
}

std::vector<std::string> split_route(const std::string& route) {
    std::vector<std::string> steps;
    for (std::size_t from = 0;;) {
        const std::size_t at = route.find(" > ", from);
        steps.push_back(route.substr(from, at - from));
        if (at == std::string::npos) return steps;
        from = at + 3;
    }
}

// The number of the menu item `step` on a screen ("3) Taxonomic Index"), or "" when none.
std::string item_number(const std::vector<std::string>& screen, const std::string& step) {
    for (const std::string& row : screen) {
        const std::size_t start = row.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::size_t close = row.find(") ", start);
        if (close == std::string::npos || close == start || row.substr(close + 2) != step) continue;
        const std::string number = row.substr(start, close - start);
        if (number.find_first_not_of("0123456789") == std::string::npos) return number;
    }
    return {};
}

class SearchWaysTest : public ShowTest {
protected:
    void SetUp() override {
        ShowTest::SetUp();
        use_shipped_tree();
    }

    // Follows `route` from the main menu: at each menu prompt the item of the route's next
    // step is chosen; a step that the tour passes by itself must stand on one of the screens
    // it showed since the last choice. The interactive viewer is read to its end. Returns the
    // screens shown from the last choice on, up to the next menu prompt after the route.
    std::vector<std::vector<std::string>> follow(const std::string& route) {
        const std::vector<std::string> steps = split_route(route);
        std::size_t step = 0;
        std::size_t last_choice = 0;  // the first screen presented after the last choice
        bool lost = false;
        reset_program_state();
        make_shared_strings();
        backend.forget_presented();
        backend.clear_schedule();
        backend.on_wait([&](HeadlessBackend& b) {
            if (!b.waiting_for_key() || b.keys_pending()) return;
            const auto screen = screen_text();  // as it stands at the prompt
            if (screen[24].starts_with("ENTER (0) to return, or")) return b.type("\r");
            if (screen[24] == "ENTER (0) to return:") return b.type("0\r");
            while (step < steps.size()) {
                if (const std::string number = item_number(screen, steps[step]); !number.empty()) {
                    ++step;
                    last_choice = b.presented().size();
                    return b.type(number + "\r");
                }
                bool passed = false;
                for (std::size_t i = last_choice; i < b.presented().size() && !passed; ++i) {
                    passed = !item_number(screen_text(b.presented()[i]), steps[step]).empty();
                }
                if (!passed) {
                    lost = true;
                    return;  // no key: the run stops here
                }
                ++step;
            }
        });
        const RunEnd end = run(ScreenId::main_menu);
        backend.on_wait(nullptr);
        EXPECT_FALSE(end.ended) << route;
        EXPECT_FALSE(lost) << "the route leads nowhere after " << step << " steps: " << route;
        std::vector<std::vector<std::string>> shown;
        const auto& images = backend.presented();
        for (std::size_t i = last_choice; i < images.size(); ++i) {
            shown.push_back(screen_text(images[i]));
        }
        return shown;
    }
};

TEST_F(SearchWaysTest, EveryRoutePrintedReachesAScreenThatShowsTheLine) {
    const Ways& ways = shipped_ways();
    ASSERT_FALSE(ways.by_route.empty());
    for (const auto& [route, lines] : ways.by_route) {
        SCOPED_TRACE(route);
        const auto screens = follow(route);
        for (const std::string& line : lines) {
            EXPECT_TRUE(shows_line(screens, line)) << "not shown: " << line;
        }
    }
}

TEST_F(SearchWaysTest, EveryShowArgumentPrintedShowsTheLine) {
    const Ways& ways = shipped_ways();
    ASSERT_FALSE(ways.by_show.empty());
    for (const auto& [argument, lines] : ways.by_show) {
        SCOPED_TRACE(argument);
        const RunEnd end = show(target_of({argument}));
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.status, exit_status::normal);
        const auto screens = presented_rows();
        for (const std::string& line : lines) {
            EXPECT_TRUE(shows_line(screens, line)) << "not shown: " << line;
        }
    }
}

// The lines that the tours pass by are given the display that shows them; a reference list's
// line is given with the entries whose references resolve to it.
TEST_F(SearchWaysTest, LinesNoTourShowsAreGivenTheirShowArgument) {
    const Ways& ways = shipped_ways();
    // "MAMMALS AS PREDATORS" in entry 57.41.008, which the taxonomic index tour passes by in
    // its family's list, and in 57.41.001, which it shows.
    Ways mammals;
    read_ways(search_output({"mammals", "predators"}), mammals);
    std::multiset<std::string> family_ways;
    for (const auto& [key, line_ways] : mammals.of_line) {
        if (key.starts_with("qavlin/ord57/5741:")) family_ways.insert(line_ways.begin(), line_ways.end());
    }
    EXPECT_EQ(family_ways, (std::multiset<std::string>{
                               "Insects and their kin > Taxonomic Index > entry 57.41.001  "
                               "Agrotis ipsilon (Hufnagel), Black Cutworm",
                               "shown by: norvalix --show 57.41.008"}));
    // Every line of the commercial entries but those of entry 20 is shown by its entry alone.
    std::size_t shown_alone = 0;
    for (const auto& [key, line_ways] : ways.of_line) {
        if (!key.starts_with("qavlin/bctrade/bcorgs1:")) continue;
        ASSERT_FALSE(line_ways.empty()) << key;
        for (const std::string& way : line_ways) {
            const bool by_show = way.starts_with(shown_by);
            EXPECT_EQ(by_show, way.find("> entry 20: ") == std::string::npos) << key << ": " << way;
            shown_alone += by_show;
        }
    }
    EXPECT_GT(shown_alone, 0U);
    // A reference list's lines: some are met in entry 20 on a tour, others only by --show.
    std::size_t toured = 0, alone = 0;
    for (const auto& [key, line_ways] : ways.of_line) {
        if (!key.starts_with("qavlin/bctrade/bcorgs.lst:")) continue;
        for (const std::string& way : line_ways) {
            if (way.starts_with("shown by: norvalix --show supplier ")) ++alone;
            else if (way.find("> entry 20: ") != std::string::npos) ++toured;
            else ADD_FAILURE() << key << ": " << way;
        }
    }
    EXPECT_GT(toured, 0U);
    EXPECT_GT(alone, 0U);
}

}  // namespace
}  // namespace norvalix::test
