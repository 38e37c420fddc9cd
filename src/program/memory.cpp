// The reserve that the end of a run out of memory spends.
#include "program/memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

namespace norvalix {
namespace {

// Enough for the exception, the frames the unwinding runs and the message's few strings;
// below the size that the C library maps on its own, so that freed it serves small requests.
constexpr std::size_t reserve_size = 64 * 1024;
void* g_reserve = nullptr;
bool g_ran_out = false;

void on_allocation_failure() {
    g_ran_out = true;
    std::free(g_reserve);
    g_reserve = nullptr;
    throw std::bad_alloc();
}

// With no memory at all, not even a std::bad_alloc can be thrown, and the run ends here; the
// message is written without a byte of memory more.
[[noreturn]] void on_terminate() {
    if (g_ran_out) {
        constexpr char message[] = "norvalix: Out of memory\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(1);
    }
    std::abort();
}

}  // namespace

void prepare_for_running_out_of_memory() {
    g_reserve = std::malloc(reserve_size);
    std::set_new_handler(on_allocation_failure);
    std::set_terminate(on_terminate);
}

}  // namespace norvalix
