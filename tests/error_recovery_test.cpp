// Error recovery: which failures ask the user to put things right and retry, which end the
// program with a message, and where on the screen each appears.
#include "program_fixture.h"
#include "screens/menu.h"

namespace norvalix::test {
namespace {

class ErrorRecoveryTest : public ProgramTest {
protected:
    // Fills rows 1 to 24 with a recognisable letter each, so that what changes shows.
    void fill_screen() {
        reset_text_window();
        for (int row = 1; row <= 24; ++row) print_line(std::string(80, static_cast<char>('A' + row - 1)));
    }
};

constexpr const char* disk_prompt = "Insert proper disk, and then Press ENTER to resume:";

TEST_F(ErrorRecoveryTest, EachErrorNumberGetsItsRule) {
    struct Case {
        int error_number;
        bool retried;
        std::string text;  // the prompt (without its two blanks) or the message
    };
    const Case cases[] = {
        {25, true, "CHECK printer/paper, and then Press ENTER to resume:"},
        {27, true, "CHECK printer/paper, and then Press ENTER to resume:"},
        {71, true, "CHECK disk/drive, and then Press ENTER to resume:"},
        {72, false, "Hardware or media fault."},
        {57, false, "Device I/O Error:  Chkdsk, etc."},
        {5, false, "Unknown source of error:  Chkdsk, etc."},
        {24, false, "Unknown source of error:  Chkdsk, etc."},
        {62, false, "Unknown source of error:  Chkdsk, etc."},
        {68, false, "Unknown source of error:  Chkdsk, etc."},
        {70, false, "Unknown source of error:  Chkdsk, etc."},
        {53, true, disk_prompt},
        {64, true, disk_prompt},
        {75, true, disk_prompt},
        {76, true, disk_prompt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_number);
        fill_screen();
        set_text_window(4, 22);
        position_cursor(10, 1);
        backend.forget_presented();
        type_soon("typed reply\r");
        bool returned = false;
        int status = -1;
        try {
            handle_error(c.error_number);
            returned = true;
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        EXPECT_EQ(returned, c.retried);
        if (c.retried) {
            // The prompt stood at the cursor; then the text window and row 25 were cleared
            // and rows outside them kept what they showed.
            ASSERT_FALSE(backend.presented().empty());
            const std::string prompt = c.text + "  ";  // over the row that was there
            EXPECT_EQ(screen_text(backend.presented().front())[9],
                      prompt + std::string(80 - prompt.size(), 'J'));
            const auto shown = rows();
            for (int row = 4; row <= 22; ++row) EXPECT_EQ(shown[static_cast<std::size_t>(row - 1)], "");
            EXPECT_EQ(shown[24], "");
            EXPECT_EQ(shown[2], std::string(80, 'C'));
            EXPECT_EQ(shown[22], std::string(80, 'W'));
            EXPECT_EQ(cursor_row(), 4);
            EXPECT_EQ(cursor_column(), 1);
        } else {
            EXPECT_EQ(status, exit_status::failed);
            EXPECT_EQ(rows()[9], c.text + std::string(80 - c.text.size(), 'J'));
            // No key was awaited: the reply is still to come.
            EXPECT_TRUE(backend.keys_pending() || queued_key_count() > 0);
        }
        flush_keys();
    }
}

TEST_F(ErrorRecoveryTest, AFatalEndNamesItsErrorForStandardError) {
    struct Case {
        int error_number;
        std::string reason;
    };
    const Case cases[] = {
        {24, "Device timeout (error 24): Unknown source of error:  Chkdsk, etc."},
        {57, "Device I/O error (error 57): Device I/O Error:  Chkdsk, etc."},
        {72, "Disk-media error (error 72): Hardware or media fault."},
        {99, "Unknown error (error 99): Unknown source of error:  Chkdsk, etc."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_number);
        reset_text_window();
        try {
            handle_error(c.error_number);
            ADD_FAILURE() << "the handler returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, exit_status::failed);
            EXPECT_EQ(end.reason, c.reason);
        }
    }
}

TEST_F(ErrorRecoveryTest, APrinterThatKeepsFailingIsLeftAfterOnePrompt) {
    // A full device fails every write: the prompt switches echo off, so ENTER gets the user
    // on instead of bringing the prompt back for ever.
    backend.attach_printer(true);
    backend.fail_printer_writes(1'000'000, PrinterStatus::device_full);
    reset_text_window();
    backend.type("\x10");  // Ctrl-P
    wait_for_input(0);
    ASSERT_TRUE(printer_echo_on());
    type_soon("\r");
    backend.forget_presented();
    print_line("echoed text");
    EXPECT_FALSE(printer_echo_on());
    // The echo failed after the line end: the prompt stood on row 2, then the window was cleared.
    ASSERT_TRUE(find_presented(2, "CHECK printer/paper, and then Press ENTER to resume:").has_value());
    EXPECT_EQ(rows()[0], "echoed text");
    EXPECT_EQ(cursor_row(), 2);
}

TEST_F(ErrorRecoveryTest, FailureInAOneRowWindowOnRow1) {
    fill_screen();
    set_text_window(1, 1);
    type_soon("\r");
    handle_error(53);
    std::vector<std::string> expected;
    for (int row = 1; row <= 24; ++row) expected.push_back(std::string(80, static_cast<char>('A' + row - 1)));
    expected[0] = "";
    expected.push_back("");
    EXPECT_EQ(rows(), expected);
}

TEST_F(ErrorRecoveryTest, PromptContinuesTheRowAMessageThatDoesNotFitStartsTheNext) {
    reset_text_window();
    position_cursor(5, 40);
    type_soon("\r");
    handle_error(53);  // the prompt has no fit test: it wraps at column 80
    ASSERT_FALSE(backend.presented().empty());
    const auto prompted = screen_text(backend.presented().back());
    const std::string prompt = "Insert proper disk, and then Press ENTER to resume:  ";
    EXPECT_EQ(prompted[4], std::string(39, ' ') + prompt.substr(0, 40));  // a blank ends it
    EXPECT_EQ(prompted[5], prompt.substr(41, 10));

    position_cursor(5, 60);
    EXPECT_THROW(handle_error(62), ProgramEnd);
    EXPECT_EQ(rows()[4], "");
    EXPECT_EQ(rows()[5], "Unknown source of error:  Chkdsk, etc.");
}

TEST_F(ErrorRecoveryTest, MissingFileIsAskedForUntilItComesBack) {
    use_own_tree();
    current_file = "qavlin\\notes\\late";
    bool created = false;
    backend.on_wait([&](HeadlessBackend& b) {
        if (!created && b.elapsed() >= 2 * second) {  // at the prompt after the second ENTER
            write_file(current_file, {"LATE TITLE", "", "at last"});
            created = true;
        }
    });
    backend.type_at(1 * second, "\r");  // still missing: asked again
    backend.type_at(2 * second, "\r");  // missing again
    backend.type_at(3 * second, "\r");  // the file is there now
    run(ScreenId::interactive_viewer);
    const auto asked = find_presented(1, disk_prompt);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(presented_rows()[*asked], grid({disk_prompt}));
    EXPECT_TRUE(created);
    const auto shown = rows();
    EXPECT_EQ(shown[0], "LATE TITLE");
    EXPECT_EQ(shown[3], "at last");
    EXPECT_EQ(shown[24], "ENTER (0) to return:");
    EXPECT_GE(backend.elapsed(), 3 * second);
}

TEST_F(ErrorRecoveryTest, MissingDirectoryAndDirectoryAsFileAskForTheDisk) {
    use_own_tree();
    std::filesystem::create_directories("qavlin/notes/adir");
    for (const char* path : {"qavlin\\nowhere\\intro", "qavlin\\notes\\adir"}) {
        SCOPED_TRACE(path);
        current_file = path;
        backend.forget_presented();
        run(ScreenId::interactive_viewer);
        EXPECT_EQ(rows(), grid({disk_prompt}));
    }
}

TEST_F(ErrorRecoveryTest, CtrlBreakDuringAPauseEndsBeforeThePauseIsOver) {
    use_own_tree();
    std::vector<std::string> lines{"TITLE", ""};
    for (int i = 0; i < 40; ++i) lines.push_back("line " + std::to_string(i));
    write_file("qavlin\\azsci\\asci", lines);
    current_file = "qavlin\\azsci\\asci";
    backend.type_at(2 * second, "\x1c");
    backend.type_at(3 * second, "k");
    const RunEnd end = run(ScreenId::automated_viewer);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::broken);
    EXPECT_LT(backend.elapsed(), 5 * second);
    // The notice ended in column 78 of row 25 in the 24-25 window: "*Break*" does not begin
    // there with a line end first; it wraps at column 80, and each line end scrolls 24-25.
    const auto shown = rows();
    EXPECT_EQ(shown[22], double_rule_text);
    EXPECT_EQ(shown[23], "Hit any key to return to system");
    EXPECT_EQ(shown[24], "");
}

}  // namespace
}  // namespace norvalix::test
