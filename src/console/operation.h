// How every Console operation runs: the break check first, then the body; a body that fails
// returns an error number, which goes to the error handler, after which the whole operation
// is performed again from its beginning.
#pragma once

#include "console/console.h"
#include "console/console_state.h"

namespace norvalix::detail {

template <class Body>
void perform(Body&& body) {
    for (;;) {
        quick_break_check();
        const int error_number = body();
        if (error_number == 0) return;
        route_failure(error_number);
    }
}

}  // namespace norvalix::detail
