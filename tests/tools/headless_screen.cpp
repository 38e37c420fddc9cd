// The screen the program shows after a given sequence of typed lines, worked out headless: the
// end-to-end tests compare the real terminal against it where the expected screen follows from
// the Console's rules rather than from plain text (control bytes in data files, for example).
//
//     norvalix_headless_screen DATA_DIR [TYPED...]
//
// Runs the screens from start-up in DATA_DIR on the headless backend. Each TYPED argument is
// typed a minute of virtual time after the one before, so that each reaches the prompt the
// program waits at by then. When the program waits for a key that no argument gives, the 25
// rows of the screen are printed as UTF-8, trailing blanks removed, and the status is 0. When
// the program ends instead, its screen is printed the same way and its exit status is returned.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"
#include "program/screen_table.h"
#include "screens/state.h"

namespace {

constexpr std::int64_t minute = 60 * 100;  // hundredths

void print_screen() {
    for (const std::string& row : norvalix::screen_text()) std::printf("%s\n", row.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace norvalix;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [TYPED...]\n", argv[0]);
        return 2;
    }
    if (::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "%s: cannot change to %s: %s\n", argv[0], argv[1],
                     std::strerror(errno));
        return 2;
    }
    HeadlessBackend backend;
    attach_backend(backend);
    reset_program_state();
    for (int i = 2; i < argc; ++i) backend.type_at((i - 1) * minute, argv[i]);
    int status = 0;
    try {
        run_screens(ScreenId::start_up);
    } catch (const OutOfInput&) {
        status = 0;
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const UnhandledFailure& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.message.c_str());
        status = exit_status::failed;
    }
    print_screen();
    return status;
}
