// Running out of memory, wherever it happens, ends the run in the one way every mode has: a
// std::bad_alloc that unwinds to the top of the mode, which gives the terminal back and says
// "Out of memory".
#pragma once

namespace norvalix {

/// Takes the stack the program will use, sets a little memory aside and installs the handler
/// of a failed allocation: the first failure gives that memory back before std::bad_alloc is
/// thrown, so that the exception, the unwinding and the last message find the memory they
/// need when none is left. False when not even the stack could be had.
bool prepare_for_running_out_of_memory();

/// Writes "norvalix: Out of memory" on standard error, without a byte of memory more.
void say_out_of_memory();

}  // namespace norvalix
