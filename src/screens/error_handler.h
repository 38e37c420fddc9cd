// The one error handler of the run: a recovery prompt and a retry, or a message and the end.
#pragma once

namespace norvalix {

/// Installed once at start-up. Returns after a recovery prompt (the failed operation is then
/// performed again) or ends the program with a fatal message.
void handle_error(int error_number);

}  // namespace norvalix
