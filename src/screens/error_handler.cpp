// Error recovery. A file that cannot be found, a bad path or a refused access is taken for a
// wrong disk in the drive: the user is asked to put things right and the operation is tried
// again. Disk and device faults that cannot be put right end the program with a message.
//
// The handler works at the cursor and in the text window of the moment of the failure: the
// screen is not redrawn, and after a recovery the text window is blank.
#include "screens/error_handler.h"

#include <string_view>

#include "console/console.h"

namespace norvalix {
namespace {

void recovery_prompt(std::string_view prompt) {
    (void)read_typed_line(prompt);  // the reply is not examined: ENTER goes on
    clear_window();
}

[[noreturn]] void fatal_message(int error_number, std::string_view message) {
    print_line(message);
    end_program_fatally(error_number, message);
}

}  // namespace

void handle_error(int error_number) {
    switch (error_number) {
    case error::device_fault:
    case error::out_of_paper:
        // Echo goes off, so that neither the prompt nor the retry meets the failing printer
        // again; Ctrl-P switches it back on once the printer is put right.
        stop_printer_echo();
        recovery_prompt("CHECK printer/paper, and then Press ENTER to resume:  ");
        return;
    case error::disk_not_ready:
        recovery_prompt("CHECK disk/drive, and then Press ENTER to resume:  ");
        return;
    case error::disk_media_error:
        fatal_message(error_number, "Hardware or media fault.");
    case error::device_io_error:
        fatal_message(error_number, "Device I/O Error:  Chkdsk, etc.");
    case error::file_not_found:
    case error::bad_file_name:
    case error::path_file_access_error:
    case error::path_not_found:
        recovery_prompt("Insert proper disk, and then Press ENTER to resume:  ");
        return;
    default:
        fatal_message(error_number, "Unknown source of error:  Chkdsk, etc.");
    }
}

}  // namespace norvalix
