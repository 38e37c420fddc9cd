// How every Console operation runs: the break check first, then the body; a body that fails
// returns an error number, which goes to the error handler, after which the whole operation
// is performed again from its beginning. Running out of memory is such a failure too: it
// reaches the handler as error 7, like any other.
#pragma once

#include <new>

#include "console/console.h"
#include "console/console_state.h"

namespace norvalix::detail {

template <class Body>
void perform(Body&& body) {
    for (;;) {
        quick_break_check();
        int error_number = 0;
        try {
            error_number = body();
        } catch (const std::bad_alloc&) {
            error_number = error::out_of_memory;
        }
        if (error_number == 0) return;
        route_failure(error_number);
    }
}

}  // namespace norvalix::detail
