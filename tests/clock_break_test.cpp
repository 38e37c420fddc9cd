// The time of day, the break check in wait loops and before every operation, the end of the
// run from outside, and printer echo.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "screens/menu.h"

namespace norvalix::test {
namespace {

// Drives the console functions through a headless backend on which the tests set the clock and
// script keys, breaks, termination and printer faults at chosen moments. Clock and elapsed times
// are in hundredths of a second, and at() builds them from a time of day: at(0, 1, 0, 50) is 6050.
// Loops that would run for ever are ended by a break or a termination request, and status_of gives
// the exit status they end with. The screen, the elapsed time and the printed text then show what
// happened on the way.
constexpr std::int64_t at(int hours, int minutes, int seconds, int hundredths) {
    return ((hours * 60LL + minutes) * 60 + seconds) * 100 + hundredths;
}

const std::string break_notice = "*Break*";
const std::string any_key_notice = "Hit any key to return to system";

class ClockBreakTest : public ConsoleTest {
protected:
    /// Turns printer echo on or off with Ctrl-P, as the user would.
    void press_ctrl_p() {
        backend.type("\x10");
        wait_for_input(0);  // the terminal hands over what was typed
    }
};

// ---- Time of day ----

struct TimeCase {
    // Counted from midnight, as at() gives it.
    std::int64_t hundredths;
    const char* shown;
};

// Half a second rounds up: 49 hundredths keep the second and 50 move it on. The carry runs through
// minutes and hours, and 23:59:59.50 shows as midnight, not as 24:00:00.
TEST_F(ClockBreakTest, TimeOfDayRoundsToTheNearestSecondWithCarry) {
    const TimeCase cases[] = {
        {at(10, 15, 59, 60), "10:16:00"}, {at(23, 59, 59, 50), "00:00:00"},
        {at(23, 59, 59, 49), "23:59:59"}, {at(9, 5, 7, 49), "09:05:07"},
        {at(9, 5, 7, 50), "09:05:08"},    {at(12, 59, 59, 99), "13:00:00"},
        {at(0, 0, 0, 0), "00:00:00"},     {at(0, 0, 0, 50), "00:00:01"},
    };
    for (const TimeCase& c : cases) {
        backend.set_clock(c.hundredths);
        EXPECT_EQ(time_of_day(), c.shown) << c.hundredths;
    }
}

TEST_F(ClockBreakTest, TheClockMovesOnByTheTimeWaited) {
    backend.set_clock(at(10, 0, 0, 0));
    // The wait is given in milliseconds while the clock counts hundredths: 20 moves it by 2, so
    // 100 passes make 200 hundredths.
    for (int pass = 0; pass < 100; ++pass) wait_for_input(20);  // two seconds
    EXPECT_EQ(time_of_day(), "10:00:02");
}

// ---- The break check ----

TEST_F(ClockBreakTest, APauseWakesOnceASecondAndEndsAsItsLastSecondTurns) {
    struct Case {
        std::int64_t start;
        std::int64_t end;  // the rounded seconds shown have moved on by five
    };
    // The length depends on where in a second the pause begins. From 10:00:00.49 the clock shows
    // :00, and :05 appears at 4.50, after 401 hundredths; from .50 it already shows :01, so the
    // end is :06 at 5.50, after 500. The hour 24 keeps the end above the start across midnight.
    const Case cases[] = {
        {at(10, 0, 0, 0), at(10, 0, 4, 50)},
        {at(10, 0, 0, 49), at(10, 0, 4, 50)},
        {at(10, 0, 0, 50), at(10, 0, 5, 50)},
        {at(10, 0, 57, 73), at(10, 1, 2, 50)},   // across a minute boundary
        {at(23, 59, 58, 0), at(24, 0, 2, 50)},   // and across midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        restart();
        backend.set_clock(c.start);
        int waits = 0;
        backend.on_wait([&](HeadlessBackend&) { ++waits; });
        const std::int64_t before = backend.elapsed();
        pause(5);
        EXPECT_EQ(backend.elapsed() - before, c.end - c.start);
        // A pause that polled in short waits would end at the right time too, but would fail here.
        EXPECT_LE(waits, 6);
    }
}

TEST_F(ClockBreakTest, ABreakDuringAWaitLoopEndsTheRunAtTheNextCheck) {
    print_text("Pausing ");
    // The byte \x1c is the break; the "k" typed later is the key that the notice waits for.
    backend.type_at(150, "\x1c");
    backend.type_at(400, "k");
    // No elapsed time is negative, so a loop that never got past its first check would show.
    std::int64_t last_pass = -1;
    EXPECT_EQ(status_of([&] {
                  for (;;) {
                      check_break();
                      last_pass = backend.elapsed();
                      wait_for_input(20);
                  }
              }),
              exit_status::broken);
    // Passes stand at 0, 2, 4 and so on. The wait begun at 148 reaches the break at 150, and the
    // next check_break ends the run before last_pass is set again.
    EXPECT_EQ(last_pass, 148);  // the pass that waited into the break was the last
    EXPECT_EQ(grid(), grid_with({{1, "Pausing " + break_notice}, {2, any_key_notice}}));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    EXPECT_EQ(backend.elapsed(), 400);  // one key awaited
}

TEST_F(ClockBreakTest, KeysTypedBeforeTheBreakAreThrownAway) {
    backend.type("abc");
    wait_for_input(0);
    // The literal is split because "\x1cde" would be read as one long hexadecimal escape.
    backend.type_at(10, "\x1c" "de");
    backend.type_at(300, "k");
    backend.type_at(500, "l");
    EXPECT_EQ(status_of([&] {
                  for (;;) {
                      check_break();
                      wait_for_input(20);
                  }
              }),
              exit_status::broken);
    // Neither "abc" nor the "de" that came with the break answers the notice; the first key to do
    // so is the "k" at 300.
    EXPECT_EQ(backend.elapsed(), 300);
    // The "l" is still to come, so the notice took one key and no more.
    EXPECT_TRUE(backend.keys_pending());
}

TEST_F(ClockBreakTest, EveryOperationBeginsWithTheBreakCheck) {
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    // Some of these would fail if they ran, such as opening a file that does not exist or reading
    // from number 1 with nothing open. That is how the test tells a check made first from one made
    // too late.
    const Operation operations[] = {
        {"print_text", [] { print_text("text"); }},
        {"print_line", [] { print_line("text"); }},
        {"set_text_window", [] { set_text_window(3, 10); }},
        {"reset_text_window", [] { reset_text_window(); }},
        {"clear_window", [] { clear_window(); }},
        {"position_cursor", [] { position_cursor(10, 10); }},
        {"read_typed_line", [] { read_typed_line("? "); }},
        {"poll_key", [] { poll_key(); }},
        {"time_of_day", [] { time_of_day(); }},
        {"open_for_reading", [] { open_for_reading(1, "no such file"); }},
        {"read_file_line", [] { read_file_line(1); }},
        {"at_end_of_file", [] { at_end_of_file(1); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        restart();
        set_text_window(5, 20);
        print_text("before");
        // type_at takes a moment on the elapsed clock, hence the sum. This key answers the notice;
        // without one the run would stop with OutOfInput.
        backend.type_at(backend.elapsed() + 100, "k");
        // Asked for only now, because the two calls that prepare the screen begin with the same
        // check and would end the run themselves.
        request_break_from_signal();
        EXPECT_EQ(status_of(operation.run), exit_status::broken);
        // The operation did nothing: the notice follows what was there, and no failure of
        // the operation itself reached the handler.
        EXPECT_EQ(grid(), grid_with({{5, "before" + break_notice}, {6, any_key_notice}}));
        EXPECT_TRUE(failures().empty());
    }
}

TEST_F(ClockBreakTest, ABreakAtThePromptWithNoKeyLeftStopsTheHeadlessRun) {
    request_break_from_signal();
    // The notice is printed before the key is awaited, so it stands on the screen although the
    // wait throws.
    EXPECT_THROW(check_break(), OutOfInput);
    EXPECT_EQ(grid(), grid_with({{1, break_notice}, {2, any_key_notice}}));
}

// ---- The end of the run from outside ----

TEST_F(ClockBreakTest, ATerminationRequestEndsTheRunAtTheNextCheck) {
    print_text("Pausing");
    // The status expected is 128 plus the signal number, as shells report it: 143 for signal 15
    // here, and 129 for the 1 passed in below.
    backend.terminate_at(100);
    EXPECT_EQ(status_of([&] {
                  for (;;) {
                      check_break();
                      wait_for_input(20);
                  }
              }),
              128 + 15);
    EXPECT_EQ(grid(), grid_with({{1, "Pausing"}}));  // nothing printed, nothing awaited
    EXPECT_EQ(backend.elapsed(), 100);

    restart();
    request_termination_from_signal(1);
    // The text must not appear: the request is noticed before anything is printed.
    EXPECT_EQ(status_of([] { print_text("x"); }), 128 + 1);
    EXPECT_EQ(grid(), grid_with({}));
}

TEST_F(ClockBreakTest, EndProgramPrintsNothingAndAwaitsNothing) {
    print_text("shown");
    EXPECT_EQ(status_of([] { end_program(); }), exit_status::normal);
    EXPECT_EQ(status_of([] { end_program(exit_status::failed); }), exit_status::failed);
    EXPECT_EQ(grid(), grid_with({{1, "shown"}}));
}

// ---- Printer echo ----

TEST_F(ClockBreakTest, CtrlPWithoutAPrinterRingsTheBell) {
    press_ctrl_p();
    EXPECT_FALSE(printer_echo_on());
    EXPECT_EQ(backend.bells(), 1);
    // A Ctrl-P that is refused for want of a printer is swallowed all the same.
    EXPECT_EQ(queued_key_count(), 0u);  // Ctrl-P is never a key
    print_line("abc");
    EXPECT_EQ(backend.printed(), "");
}

TEST_F(ClockBreakTest, PrinterEchoCopiesOutputWithCarriageReturnLineFeed) {
    backend.attach_printer(true);
    print_line("before");
    press_ctrl_p();
    ASSERT_TRUE(printer_echo_on());
    print_line("abc");
    print_text(std::string(85, 'x'));  // the wrap is a line end too
    print_line();
    // The tab reaches the printer as spaces up to the next stop, seven after "a", and the lone
    // carriage return as carriage return and line feed.
    print_text("a\tb\rc");
    press_ctrl_p();
    EXPECT_FALSE(printer_echo_on());
    print_line("after");
    // Neither "before" nor "after" is here, as echo was off for both. The 85 letters come as 80
    // and 5, and nothing follows "c" because echo went off before that line ended.
    EXPECT_EQ(backend.printed(), "abc\r\n" + std::string(80, 'x') + "\r\n" +
                                     std::string(5, 'x') + "\r\n" + "a       b\r\nc");
    EXPECT_EQ(backend.bells(), 0);
    EXPECT_EQ(queued_key_count(), 0u);
}

struct PrinterFailureCase {
    PrinterStatus status;
    int error_number;
};

TEST_F(ClockBreakTest, AFailingPrinterWriteIsRoutedAndTheOperationPerformedAgain) {
    const PrinterFailureCase cases[] = {
        {PrinterStatus::device_full, error::out_of_paper},
        {PrinterStatus::timed_out, error::device_timeout},
        {PrinterStatus::failed, error::device_fault},
    };
    for (const PrinterFailureCase& c : cases) {
        SCOPED_TRACE(c.error_number);
        // A new backend for each case starts with nothing printed, so the exact comparisons below
        // hold every time.
        HeadlessBackend fresh;
        attach_backend(fresh);
        fresh.attach_printer(true);
        fresh.type("\x10");
        wait_for_input(0);
        // The handler prints while echo is on: that output is never sent to the printer.
        script_handler({Reply::retry}, [](int) { print_line("Printer?"); });
        set_error_handler(&HandlerScript::handle);
        // Only the first write fails, so the retry gets through.
        fresh.fail_printer_writes(1, c.status);
        print_line("abc");
        EXPECT_EQ(failures(), std::vector<int>{c.error_number});
        // The retry performs the whole operation again, so "abc" stands on the screen twice, with
        // the handler's line between, but on paper once.
        EXPECT_EQ(grid(), grid_with({{1, "abc"}, {2, "Printer?"}, {3, "abc"}}));
        EXPECT_EQ(fresh.printed(), "abc\r\n");
        EXPECT_TRUE(printer_echo_on());
        print_line("next");
        EXPECT_EQ(fresh.printed(), "abc\r\nnext\r\n");
    }
    restart();
}

}  // namespace
}  // namespace norvalix::test
