#pragma once
// Errors: a failing step throws VbError (number and description, as the old
// runtime's error object held them); every procedure catches at its own
// boundary and hands the error to ErrorReport through its object's routine.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace terva {

namespace vberr {
enum : long {
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    Subscript = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    Internal = 51,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DeviceIO = 57,
    InputPastEnd = 62,
    BadFileName = 64,
    TooManyFiles = 67,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
    InvalidUseOfNull = 94,
    CouldNotLoadSeason = 515,
    EvaluateError = 516,
};
}

class VbError : public std::runtime_error {
public:
    VbError(long number, const std::string& description) : std::runtime_error(description), number_(number) {}
    long Number() const noexcept { return number_; }

private:
    long number_;
};

// The runtime's own description of an error number ("Overflow", "Type mismatch", ...).
std::string StandardErrorText(long number);

// Throws VbError; an empty description takes the standard one.
[[noreturn]] void Raise(long number, std::string_view description = {});

struct ErrorInfo {
    long number = 0;
    std::string description;
};

// The error being handled: call only inside a catch block.
ErrorInfo CurrentError();

// Reports the error being handled: shows it (when show), writes an
// "Error=" trace line (when trace) and answers whether to retry the failed
// step, which is never in normal use.
bool ErrorReport(std::string_view procedure, bool show = true, bool trace = true);

// A procedure's boundary in one line: runs the body and answers what it
// returns; on any error reports it under the procedure's text (shown and
// traced) and answers the failure result instead. The text is taken as it
// is, so callers pass their object's tag with it.
template <class R, class F>
R Guarded(std::string_view procedure, R failure, F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (...) {
        ErrorReport(procedure);
        return failure;
    }
}

// The same for a body that answers nothing: true when it ran to its end.
template <class F>
bool Guarded(std::string_view procedure, F&& body) {
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        ErrorReport(procedure);
        return false;
    }
}

// "Season=<name>[<id>] :Site=<id>" of the current season and site, or "" when
// they cannot be read.
std::string SeasonSiteText();

}  // namespace terva
