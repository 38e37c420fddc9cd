// The reserve that the end of a run out of memory spends, and the stack taken at the start.
#include "program/memory.h"

#include <setjmp.h>
#include <signal.h>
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

// More than the deepest the program goes (curses reads a terminal's description into buffers
// on the stack); the stack never grows past it afterwards.
constexpr std::size_t stack_size = 256 * 1024;
constexpr std::size_t page_size = 4096;

void on_allocation_failure() {
    g_ran_out = true;
    std::free(g_reserve);
    g_reserve = nullptr;
    throw std::bad_alloc();
}

// With no memory at all, not even a std::bad_alloc can be thrown, and the run ends here.
[[noreturn]] void on_terminate() {
    if (g_ran_out) {
        say_out_of_memory();
        ::_exit(1);
    }
    std::abort();
}

sigjmp_buf g_stack_fault;
alignas(16) char g_fault_stack[16 * 1024];  // where the fault is handled: the stack is full

void on_stack_fault(int) { siglongjmp(g_stack_fault, 1); }

// Touches every page of the stack the program will use.
[[gnu::noinline]] void touch_stack() {
    char pages[stack_size];
    volatile char* const page = pages;
    for (std::size_t at = 0; at < stack_size; at += page_size) page[at] = 0;
}

// Under a limit of the address space a stack that grows later may find no room, and the
// program would die of a fault in the middle of its work. The stack is taken now, while
// nothing is held; a fault here is memory running out at the start.
bool take_stack() {
    stack_t fault_stack{};
    fault_stack.ss_sp = g_fault_stack;
    fault_stack.ss_size = sizeof g_fault_stack;
    stack_t earlier_stack{};
    if (::sigaltstack(&fault_stack, &earlier_stack) != 0) return true;  // no way to tell
    struct sigaction on_fault {};
    on_fault.sa_handler = on_stack_fault;
    on_fault.sa_flags = SA_ONSTACK;
    sigemptyset(&on_fault.sa_mask);
    struct sigaction earlier_segv {}, earlier_bus {};
    ::sigaction(SIGSEGV, &on_fault, &earlier_segv);
    ::sigaction(SIGBUS, &on_fault, &earlier_bus);
    bool taken = true;
    if (sigsetjmp(g_stack_fault, 1) == 0) touch_stack();
    else taken = false;
    ::sigaction(SIGSEGV, &earlier_segv, nullptr);
    ::sigaction(SIGBUS, &earlier_bus, nullptr);
    ::sigaltstack(&earlier_stack, nullptr);
    return taken;
}

}  // namespace

bool prepare_for_running_out_of_memory() {
    std::set_new_handler(on_allocation_failure);
    std::set_terminate(on_terminate);
    if (!take_stack()) return false;
    g_reserve = std::malloc(reserve_size);
    return true;
}

void say_out_of_memory() {
    constexpr char message[] = "norvalix: Out of memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
}

}  // namespace norvalix
