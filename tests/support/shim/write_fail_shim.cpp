// Put before the C library (LD_PRELOAD), fails one call of a kind, as a full
// or failing disk would, for tests of what the program does then:
//   TERVA_FAIL_CALL    write (write, pwrite), sync (fsync, fdatasync) or rename
//   TERVA_FAIL_AT      which call of that kind fails, 1 for the first (0: none)
//   TERVA_FAIL_ERRNO   ENOSPC (the default) or EIO
//   TERVA_FAIL_COUNTS  a file that gets at exit how many calls of each kind
//                      were made ("write N", "sync N", "rename N" lines)
// Writes to the standard streams are neither counted nor failed. A test in
// the process itself calls terva_fail_from (found with dlsym) to fill the
// disk at the step it drives.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind { kWrite, kSync, kRename, kKinds };
const char* const kNames[kKinds] = {"write", "sync", "rename"};

std::atomic<long> g_calls[kKinds];
std::atomic<int> g_failKind{-1};
std::atomic<long> g_failAt{0};
// Every call of the kind from g_failAt on fails, as on a disk that filled.
std::atomic<bool> g_onward{false};
std::atomic<int> g_errno{ENOSPC};

__attribute__((constructor)) void ReadSettings() {
    if (const char* call = std::getenv("TERVA_FAIL_CALL")) {
        for (int k = 0; k < kKinds; ++k) {
            if (std::strcmp(call, kNames[k]) == 0) g_failKind = k;
        }
    }
    if (const char* at = std::getenv("TERVA_FAIL_AT")) g_failAt = std::atol(at);
    if (const char* e = std::getenv("TERVA_FAIL_ERRNO")) g_errno = std::strcmp(e, "EIO") == 0 ? EIO : ENOSPC;
}

__attribute__((destructor)) void WriteCounts() {
    const char* file = std::getenv("TERVA_FAIL_COUNTS");
    if (file == nullptr) return;
    if (FILE* out = std::fopen(file, "w")) {
        for (int k = 0; k < kKinds; ++k) std::fprintf(out, "%s %ld\n", kNames[k], g_calls[k].load());
        std::fclose(out);
    }
}

// Counts the call; true when it is the one to fail (errno is then set).
bool Fails(Kind kind) {
    const long n = ++g_calls[kind];
    if (kind != g_failKind || n < g_failAt || (n > g_failAt && !g_onward)) return false;
    errno = g_errno;
    return true;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// From the next call of the kind on, every one fails with the error
// (ENOSPC or EIO), until a call with a null kind ends the failures.
void terva_fail_from(const char* kind, int error) {
    g_failKind = -1;
    if (kind == nullptr) return;
    for (int k = 0; k < kKinds; ++k) {
        if (std::strcmp(kind, kNames[k]) == 0) {
            g_errno = error;
            g_onward = true;
            g_failAt = g_calls[k] + 1;
            g_failKind = k;
        }
    }
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && Fails(kWrite)) return -1;
    return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (Fails(kWrite)) return -1;
    return next(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (Fails(kWrite)) return -1;
    return next(fd, data, size, at);
}

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    if (Fails(kSync)) return -1;
    return next(fd);
}

int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    if (Fails(kSync)) return -1;
    return next(fd);
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (Fails(kRename)) return -1;
    return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    if (Fails(kRename)) return -1;
    return next(fromDir, from, toDir, to);
}

}  // extern "C"
