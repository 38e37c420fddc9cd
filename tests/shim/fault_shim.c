/* A preloaded library that makes one file operation fail, for the end-to-end tests of the
 * program's error recovery. It is configured by the environment:
 *
 *   NORVALIX_FAULT_PATH         a text; only files whose path contains it are affected
 *   NORVALIX_FAULT_ERRNO        the errno to fail with: a name (ENOENT, EIO...) or a number
 *   NORVALIX_FAULT_CALL         "open" (open and openat, the default), "read" or "write"
 *   NORVALIX_FAULT_AFTER_BYTES  for "read" and "write": the bytes that pass before the
 *                               failing call (0)
 *   NORVALIX_FAULT_LOG          a file to which a line is appended when the fault is made
 *
 * The first matching operation fails, once, with that errno; every later call succeeds. A read
 * or write fault applies to descriptors opened on a matching path; with a byte count the
 * reads or writes before it are shortened so that exactly that many bytes pass (a disk that
 * fills in the middle of a write), and the next call fails.
 * Without NORVALIX_FAULT_PATH the library does nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

typedef int (*open_function)(const char *, int, ...);
typedef int (*openat_function)(int, const char *, int, ...);
typedef ssize_t (*read_function)(int, void *, size_t);
typedef int (*close_function)(int);

enum { max_tracked_fd = 1024 };

static int configured;      /* the environment has been read */
static const char *marker;  /* null: do nothing */
static int fault_errno;
static int fault_on_read;
static int fault_on_write;
static unsigned long long bytes_before_fault;
static int fault_spent;
static const char *log_path;
static unsigned char tracked[max_tracked_fd];              /* opened on a matching path */
static unsigned long long delivered[max_tracked_fd];       /* bytes read through it so far */

static const struct {
    const char *name;
    int value;
} errno_names[] = {
    {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"EACCES", EACCES},
    {"EPERM", EPERM},   {"EISDIR", EISDIR},   {"ENAMETOOLONG", ENAMETOOLONG},
    {"EINVAL", EINVAL}, {"EIO", EIO},         {"EMFILE", EMFILE},
    {"ENFILE", ENFILE}, {"ELOOP", ELOOP},     {"ENXIO", ENXIO},
    {"EINTR", EINTR},   {"EAGAIN", EAGAIN},   {"ENOMEM", ENOMEM},
    {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},
};

/* dlsym gives an object pointer; ISO C has no cast from it to a function pointer. */
static void *next_symbol(const char *name) { return dlsym(RTLD_NEXT, name); }

static int errno_from_text(const char *text) {
    size_t i;
    if (text == NULL || *text == '\0') return EIO;
    for (i = 0; i < sizeof errno_names / sizeof errno_names[0]; ++i) {
        if (strcmp(errno_names[i].name, text) == 0) return errno_names[i].value;
    }
    return atoi(text) > 0 ? atoi(text) : EIO;
}

static void configure(void) {
    const char *path;
    const char *call;
    const char *after;
    if (configured) return;
    configured = 1;
    path = getenv("NORVALIX_FAULT_PATH");
    if (path == NULL || *path == '\0') return;
    fault_errno = errno_from_text(getenv("NORVALIX_FAULT_ERRNO"));
    call = getenv("NORVALIX_FAULT_CALL");
    fault_on_read = call != NULL && strcmp(call, "read") == 0;
    fault_on_write = call != NULL && strcmp(call, "write") == 0;
    after = getenv("NORVALIX_FAULT_AFTER_BYTES");
    bytes_before_fault = after != NULL ? strtoull(after, NULL, 10) : 0;
    log_path = getenv("NORVALIX_FAULT_LOG");
    marker = path;
}

typedef ssize_t (*write_function)(int, const void *, size_t);

/* Spends the fault: errno is set and the log, if any, gets "CALL ERRNO PATH-OR-FD". */
static void make_fault(const char *call, const char *what) {
    open_function real_open;
    write_function real_write;
    close_function real_close;
    void *symbol;
    char line[512];
    int fd;
    size_t length;
    fault_spent = 1;
    if (log_path != NULL && *log_path != '\0') {
        symbol = next_symbol("open");
        memcpy(&real_open, &symbol, sizeof real_open);
        symbol = next_symbol("write");
        memcpy(&real_write, &symbol, sizeof real_write);
        symbol = next_symbol("close");
        memcpy(&real_close, &symbol, sizeof real_close);
        fd = -1;
        if (real_open != NULL) {
            fd = real_open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        }
        if (fd >= 0) {
            length = (size_t)snprintf(line, sizeof line, "%s %d %s\n", call, fault_errno,
                                      what);
            if (length >= sizeof line) length = sizeof line - 1;
            if (real_write != NULL) (void)real_write(fd, line, length);
            if (real_close != NULL) real_close(fd);
        }
    }
    errno = fault_errno;
}

static int matches(const char *path) {
    configure();
    return marker != NULL && !fault_spent && path != NULL && strstr(path, marker) != NULL;
}

/* An open of a matching path: fails (-1) when the open fault is due, else 0. */
static int open_fault_due(const char *path) {
    if (!matches(path) || fault_on_read || fault_on_write) return 0;
    make_fault("open", path);
    return -1;
}

static int track(const char *path, int fd) {
    if (fd >= 0 && fd < max_tracked_fd && (fault_on_read || fault_on_write) && matches(path)) {
        tracked[fd] = 1;
        delivered[fd] = 0;
    }
    return fd;
}

static mode_t mode_argument(int flags, va_list arguments) {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        return (mode_t)va_arg(arguments, int);
    }
    return 0;
}

static int forward_open(const char *name, const char *path, int flags, mode_t mode) {
    open_function real;
    void *symbol = next_symbol(name);
    memcpy(&real, &symbol, sizeof real);
    if (real == NULL) {
        errno = ENOSYS;
        return -1;
    }
    if (open_fault_due(path)) return -1;
    return track(path, real(path, flags, mode));
}

static int forward_openat(const char *name, int directory, const char *path, int flags,
                          mode_t mode) {
    openat_function real;
    void *symbol = next_symbol(name);
    memcpy(&real, &symbol, sizeof real);
    if (real == NULL) {
        errno = ENOSYS;
        return -1;
    }
    if (open_fault_due(path)) return -1;
    return track(path, real(directory, path, flags, mode));
}

int open(const char *path, int flags, ...) {
    va_list arguments;
    mode_t mode;
    va_start(arguments, flags);
    mode = mode_argument(flags, arguments);
    va_end(arguments);
    return forward_open("open", path, flags, mode);
}

int open64(const char *path, int flags, ...) {
    va_list arguments;
    mode_t mode;
    va_start(arguments, flags);
    mode = mode_argument(flags, arguments);
    va_end(arguments);
    return forward_open("open64", path, flags, mode);
}

int openat(int directory, const char *path, int flags, ...) {
    va_list arguments;
    mode_t mode;
    va_start(arguments, flags);
    mode = mode_argument(flags, arguments);
    va_end(arguments);
    return forward_openat("openat", directory, path, flags, mode);
}

int openat64(int directory, const char *path, int flags, ...) {
    va_list arguments;
    mode_t mode;
    va_start(arguments, flags);
    mode = mode_argument(flags, arguments);
    va_end(arguments);
    return forward_openat("openat64", directory, path, flags, mode);
}

/* The checked forms that a fortified build calls instead of open and openat. */
int __open_2(const char *path, int flags) { return forward_open("open", path, flags, 0); }
int __open64_2(const char *path, int flags) { return forward_open("open64", path, flags, 0); }
int __openat_2(int directory, const char *path, int flags) {
    return forward_openat("openat", directory, path, flags, 0);
}
int __openat64_2(int directory, const char *path, int flags) {
    return forward_openat("openat64", directory, path, flags, 0);
}

ssize_t read(int fd, void *buffer, size_t count) {
    read_function real;
    void *symbol = next_symbol("read");
    ssize_t got;
    memcpy(&real, &symbol, sizeof real);
    if (real == NULL) {
        errno = ENOSYS;
        return -1;
    }
    if (!fault_on_read || fd < 0 || fd >= max_tracked_fd || !tracked[fd] || fault_spent) {
        return real(fd, buffer, count);
    }
    if (delivered[fd] >= bytes_before_fault) {
        char what[64];
        tracked[fd] = 0;
        snprintf(what, sizeof what, "after %llu bytes", delivered[fd]);
        make_fault("read", what);
        return -1;
    }
    if (count > bytes_before_fault - delivered[fd]) {
        count = (size_t)(bytes_before_fault - delivered[fd]);
    }
    got = real(fd, buffer, count);
    if (got > 0) delivered[fd] += (unsigned long long)got;
    return got;
}

ssize_t write(int fd, const void *buffer, size_t count) {
    write_function real;
    void *symbol = next_symbol("write");
    ssize_t put;
    memcpy(&real, &symbol, sizeof real);
    if (real == NULL) {
        errno = ENOSYS;
        return -1;
    }
    if (!fault_on_write || fd < 0 || fd >= max_tracked_fd || !tracked[fd] || fault_spent) {
        return real(fd, buffer, count);
    }
    if (delivered[fd] >= bytes_before_fault) {
        char what[64];
        tracked[fd] = 0;
        snprintf(what, sizeof what, "after %llu bytes", delivered[fd]);
        make_fault("write", what);
        return -1;
    }
    if (count > bytes_before_fault - delivered[fd]) {
        count = (size_t)(bytes_before_fault - delivered[fd]);
    }
    put = real(fd, buffer, count);
    if (put > 0) delivered[fd] += (unsigned long long)put;
    return put;
}

int close(int fd) {
    close_function real;
    void *symbol = next_symbol("close");
    memcpy(&real, &symbol, sizeof real);
    if (fd >= 0 && fd < max_tracked_fd) tracked[fd] = 0;
    if (real == NULL) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}
