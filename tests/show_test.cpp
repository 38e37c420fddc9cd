// `--show WHAT`: what it reads WHAT as, what it refuses and with which status, and the display
// it runs: the screens of the system's own display, at the reader's pace, ending the program.
#include <gtest/gtest.h>

#include "catalogue/data_files.h"
#include "show_fixture.h"

namespace norvalix::test {
namespace {

using work_search::Display;
using work_search::read_show_request;
using work_search::ShowTarget;

TEST(ShowRequestTest, WhatIsReadAgainstTheCatalogue) {
    struct Case {
        std::vector<std::string> what;
        Display display;
        std::string_view data_path;
        std::string answer;
        std::int16_t choice;
    };
    const Case cases[] = {
        {{"57.41.008"}, Display::id_entry, "qavlin\\ord57\\5741", "57.41.008", 0},
        {{"61.19.003"}, Display::id_entry, "qavlin\\ord61\\6119", "61.19.003", 0},
        {{"qavlin/eipl/eipl9#12"}, Display::numbered_section, "qavlin\\eipl\\eipl9", "12", 0},
        {{"organism 27"}, Display::commercial_entry, "qavlin\\bctrade\\bcorgs1", "", 27},
        {{"supplier", "22"}, Display::commercial_entry, "qavlin\\bctrade\\bcsups1", "", 22},
        {{"qavlin/notes/intro"}, Display::entry_viewer, "qavlin\\notes\\intro", "", 0},
        {{"qavlin\\notes\\intro"}, Display::entry_viewer, "qavlin\\notes\\intro", "", 0},
        {{"qavlin/bctrade/bcorgs3.lst"}, Display::commercial_list,
         "qavlin\\bctrade\\bcorgs3.lst", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what[0]);
        const auto request = read_show_request(c.what);
        ASSERT_TRUE(request.target.has_value()) << request.refusal;
        EXPECT_EQ(request.target->display, c.display);
        EXPECT_EQ(request.target->file->data_path, c.data_path);
        EXPECT_EQ(request.target->answer, c.answer);
        EXPECT_EQ(request.target->choice, c.choice);
    }
}

TEST(ShowRequestTest, MalformedIsAUsageErrorAndWhatNoScreenShowsEndsWithStatusOne) {
    struct Case {
        std::vector<std::string> what;
        int status;
        std::string refusal_holds;
    };
    const Case cases[] = {
        {{}, 2, "needs an ID number"},
        {{"57.41"}, 2, "'57.41' is no ID number"},
        {{"57.41.0081"}, 2, "is no ID number"},
        {{"57-41-008"}, 1, "no screen shows 57-41-008"},
        {{"organism"}, 2, "takes one entry number"},
        {{"organism", "x"}, 2, "not 'x'"},
        {{"supplier 0"}, 2, "not '0'"},
        {{"supplier 40000"}, 2, "not '40000'"},
        {{"organism", "2", "3"}, 2, "takes one entry number"},
        {{"qavlin/eipl/eipl9#"}, 2, "FILE#NUMBER"},
        {{"qavlin/eipl/eipl9#1x"}, 2, "FILE#NUMBER"},
        {{"qavlin/notes", "intro"}, 2, "not 2 words"},
        {{"57.42.001"}, 1, "no entry file holds the family 57.42"},
        {{"qavlin/notes/missing"}, 1, "no screen shows qavlin/notes/missing"},
        {{"qavlin/notes/intro#3"}, 1, "no screen shows numbered sections of qavlin/notes/intro"},
        {{"qavlin/eipl/eipl9"}, 1, "name one of its sections"},
        {{"qavlin/ord57/5741"}, 1, "by its ID number"},
        {{"qavlin/bctrade/bcsups1"}, 1, "as supplier 1"},
        {{"qavlin/fams/ords"}, 1, "a tour shows it, from Insects and their kin > Taxonomic Index"},
        {{"qavlin/bctrade/bcorgs.lst"}, 1, "its lines stand in entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.empty() ? "(nothing)" : c.what[0]);
        const auto request = read_show_request(c.what);
        EXPECT_FALSE(request.target.has_value());
        EXPECT_EQ(request.status, c.status);
        EXPECT_NE(request.refusal.find(c.refusal_holds), std::string::npos) << request.refusal;
        EXPECT_EQ(request.refusal.find('\n'), std::string::npos);
    }
}

TEST(ShowRequestTest, WhatTheFileLacksIsNamedByTheDisplaysOwnSearchRule) {
    struct Case {
        std::vector<std::string> what;
        std::optional<std::string> missing;
    };
    const Case cases[] = {
        {{"57.41.008"}, std::nullopt},
        {{"57.41.999"}, "no entry 57.41.999 in qavlin/ord57/5741"},
        {{"qavlin/eipl/eipl9#75"}, std::nullopt},
        {{"qavlin/eipl/eipl9#999"}, "no section 999 in qavlin/eipl/eipl9"},
        {{"organism 20"}, std::nullopt},
        {{"organism 999"}, "no organism entry 999 in qavlin/bctrade/bcorgs1"},
        {{"supplier 999"}, "no supplier entry 999 in qavlin/bctrade/bcsups1"},
        {{"qavlin/notes/intro"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what[0]);
        const auto request = read_show_request(c.what);
        ASSERT_TRUE(request.target.has_value()) << request.refusal;
        EXPECT_EQ(work_search::find_shown(NORVALIX_DATA_DIR, *request.target), c.missing);
    }
    // A tree without the file: its name and why it cannot be read.
    const auto request = read_show_request(std::vector<std::string>{"qavlin/notes/intro"});
    ASSERT_TRUE(request.target.has_value());
    const auto missing = work_search::find_shown("/nonexistent-tree", *request.target);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->starts_with("cannot read qavlin/notes/intro: ")) << *missing;
}

// A section whose number lies between two sections of the file is not there, though the
// viewer would show the next one; the sections' search starts at the title line.
TEST(ShowRequestTest, OnlyTheSectionOfTheNumberItselfIsShown) {
    const std::string dir = ::testing::TempDir() + "norvalix-show-sections";
    std::filesystem::create_directories(dir + "/qavlin/eipl");
    std::ofstream(dir + "/qavlin/eipl/eipl9", std::ios::binary)
        << "*1\r\nx\r\nTitle\r\nx\r\n5.  Five\r\ntext\r\n7.5 Seven and a half\r\n9.  Nine\r\n";
    const auto found = [&](const std::string& number) {
        const auto request = read_show_request(std::vector<std::string>{"qavlin/eipl/eipl9#" + number});
        return !work_search::find_shown(dir, *request.target).has_value();
    };
    EXPECT_TRUE(found("5"));
    EXPECT_FALSE(found("6"));
    EXPECT_TRUE(found("7"));
    EXPECT_FALSE(found("8"));
    EXPECT_TRUE(found("9"));
    EXPECT_FALSE(found("10"));
    std::filesystem::remove_all(dir);
}

class ShowDisplayTest : public ShowTest {
protected:
    void SetUp() override {
        ShowTest::SetUp();
        use_shipped_tree();
    }

    // The screens presented since `before` stood, without it (a run presents the screen as it
    // found it at its first wait, if nothing was drawn yet).
    std::vector<std::vector<std::string>> drawn_since(const std::vector<std::string>& before) {
        auto screens = presented_rows();
        if (!screens.empty() && screens.front() == before) screens.erase(screens.begin());
        return screens;
    }

    // The screens that the tour's own display presents for the same entry or section, with
    // the state a tour gives it, up to the screen it names next.
    std::vector<std::vector<std::string>> tour_screens(ScreenId display, const std::string& file,
                                                      const std::string& wanted,
                                                      std::int16_t wanted_entry) {
        close_all_files();
        reset_program_state();
        make_shared_strings();
        pace = Pace{};
        backend.forget_presented();
        current_file = file;
        answer = wanted;
        choice = wanted_entry;
        const auto before = rows();
        run_one(display);
        return drawn_since(before);
    }
};

TEST_F(ShowDisplayTest, ShowsTheScreensOfTheToursOwnDisplayAndEndsWithStatusZero) {
    struct Case {
        std::vector<std::string> what;
        ScreenId display;
        DataFileId file;
    };
    const Case cases[] = {
        {{"57.41.001"}, ScreenId::id_entry_display, DataFileId::family_entries},
        {{"qavlin/eipl/eipl9#75"}, ScreenId::numbered_section_viewer,
         DataFileId::infecting_plants},
        {{"organism", "20"}, ScreenId::commercial_entry_display, DataFileId::organism_entries},
        {{"supplier 20"}, ScreenId::commercial_entry_display, DataFileId::supplier_entries},
        {{"qavlin/bctrade/bcsups.lst"}, ScreenId::commercial_list_display,
         DataFileId::supplier_list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what[0]);
        const auto tour = tour_screens(c.display, std::string(data_path(c.file)),
                                       std::string(wanted(c.file)),
                                       static_cast<std::int16_t>(std::atoi(std::string(wanted(c.file)).c_str())));
        const auto before = rows();
        const RunEnd end = show(target_of(c.what));
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.status, exit_status::normal);
        EXPECT_EQ(entered, std::vector<ScreenId>{c.display});  // and no screen after it
        const auto shown = drawn_since(before);
        EXPECT_EQ(shown.size(), tour.size());
        for (std::size_t i = 0; i < std::min(shown.size(), tour.size()); ++i) {
            EXPECT_EQ(shown[i], tour[i]) << "screen " << i;
        }
    }
}

TEST_F(ShowDisplayTest, EachPauseWaitsForEnterAndZeroEndsTheRunThere) {
    const ShowTarget target = target_of({"57.41.001"});
    int pauses = 0;
    const RunEnd read = show(target, [&](const std::vector<std::string>& screen) {
        EXPECT_EQ(screen[24], notice);  // each wait is an automated pause, held for ENTER
        return ++pauses % 2 == 1 ? std::string("x") : std::string("\r");  // a stray key first
    });
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(read.status, exit_status::normal);
    EXPECT_GE(pauses, 4);  // the entry has a page end before its end: two pauses, two keys each
    EXPECT_EQ(pauses % 2, 0);
    const auto all_pages = presented_rows();
    EXPECT_EQ(all_pages.back()[0], "57.41.001  Agrotis ipsilon (Hufnagel), Black Cutworm");
    EXPECT_TRUE(shows_line(all_pages, "MAMMALS AS PREDATORS"));  // its heading code expanded

    const RunEnd ended = show(target, [](const std::vector<std::string>&) { return "0"; });
    EXPECT_TRUE(ended.ended);
    EXPECT_EQ(ended.status, exit_status::normal);
    EXPECT_LT(presented_rows().size(), all_pages.size());  // the first page end was the last

    // Ctrl-\ at a pause, then any key at the break's own prompt.
    bool broke = false;
    const RunEnd broken = show(target, [&](const std::vector<std::string>&) {
        return std::exchange(broke, true) ? "x" : "\x1c";
    });
    EXPECT_TRUE(broken.ended);
    EXPECT_EQ(broken.status, exit_status::broken);
}

TEST_F(ShowDisplayTest, AFileIsShownByTheInteractiveViewerWhoseReturnEndsTheRun) {
    const ShowTarget target = target_of({"qavlin/notes/intro"});
    const RunEnd end = show(target, [](const std::vector<std::string>& screen) {
        return screen[24].starts_with("ENTER (0) to return") ? "0\r" : "";
    });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::normal);
    EXPECT_EQ(entered, std::vector<ScreenId>{ScreenId::interactive_viewer});
    EXPECT_EQ(rows()[0], "INTRODUCTION");
    EXPECT_EQ(rows()[1], double_rule_text);  // the shared strings are made as at start-up
    // The answer typed on row 25 went up a row as its line ended.
    EXPECT_EQ(rows()[23], "ENTER (0) to return, or Press ENTER for more:  0");
}

TEST_F(ShowTest, AFileThatGoesMissingAsksForItsDiskAsTheScreensDo) {
    use_own_tree();
    write_file("qavlin\\notes\\intro", {"INTRODUCTION", "A line."});
    const ShowTarget target = target_of({"qavlin/notes/intro"});
    std::filesystem::remove("qavlin/notes/intro");
    set_error_handler(nullptr);  // --show starts with no handler of start-up's installed
    std::vector<std::string> prompt;
    const RunEnd end = show(target, [&](const std::vector<std::string>& screen) {
        prompt = screen;
        return std::string();  // no answer: the run stops at the prompt
    });
    EXPECT_FALSE(end.ended);
    ASSERT_FALSE(prompt.empty());
    // The viewer cleared the screen before it opened the file: the prompt stands on row 1.
    EXPECT_EQ(prompt[0], "Insert proper disk, and then Press ENTER to resume:");
}

}  // namespace
}  // namespace norvalix::test
