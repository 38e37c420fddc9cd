// `--show WHAT`: one display of the system on one entry, section or file, at the reader's
// pace, and then the end of the program.
#pragma once

#include "work_search/show_target.h"

namespace norvalix {

/// Enters the display of `target` as a tour enters it, with every automated pause waiting for
/// ENTER and 0 ending the run there; when the display is done, where it would name the next
/// screen, the program ends with status 0. Never returns (end_program unwinds out of it).
[[noreturn]] void run_show(const work_search::ShowTarget& target);

}  // namespace norvalix
