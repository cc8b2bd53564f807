/*
 * Raises numbered errors and reports the one being handled. ErrorReport is meant to be called
 * inside a catch block: Declined and CurrentError both rethrow the current exception to learn its
 * type, and outside a catch they find none. The report then goes to a message box, the trace or
 * both, with the season and site added.
 */
#include "base/kernel/errors.h"

#include <exception>
#include <new>

#include "base/kernel/current_season.h"
#include "base/kernel/declined.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"

namespace terva {

std::string StandardErrorText(long number) {
    switch (number) {
        case vberr::InvalidCall: return "Invalid procedure call or argument";
        case vberr::Overflow: return "Overflow";
        case vberr::OutOfMemory: return "Out of memory";
        case vberr::Subscript: return "Subscript out of range";
        case vberr::DivisionByZero: return "Division by zero";
        case vberr::TypeMismatch: return "Type mismatch";
        case vberr::Internal: return "Internal error";
        case vberr::BadFileNameOrNumber: return "Bad file name or number";
        case vberr::FileNotFound: return "File not found";
        case vberr::BadFileMode: return "Bad file mode";
        case vberr::FileAlreadyOpen: return "File already open";
        case vberr::DeviceIO: return "Device I/O error";
        case vberr::InputPastEnd: return "Input past end of file";
        case vberr::BadFileName: return "Bad file name";
        case vberr::TooManyFiles: return "Too many files";
        case vberr::PermissionDenied: return "Permission denied";
        case vberr::PathFileAccess: return "Path/File access error";
        case vberr::PathNotFound: return "Path not found";
        case vberr::InvalidUseOfNull: return "Invalid use of Null";
        case vberr::CouldNotLoadSeason: return "Could not load season file";
        case vberr::EvaluateError: return "Evaluate error";
        default: return "Application-defined or object-defined error";
    }
}

void Raise(long number, std::string_view description) {
    // An empty description takes the standard text of the number, so what() has words for the box
    // either way.
    throw VbError(number, description.empty() ? StandardErrorText(number) : std::string(description));
}

// Sorts the current exception by type. bad_alloc must stand before std::exception, its base, or it
// would be reported as an internal error. With no exception in flight the info keeps its initial
// values.
ErrorInfo CurrentError() {
    ErrorInfo info;
    try {
        const std::exception_ptr current = std::current_exception();
        if (!current) return info;
        std::rethrow_exception(current);
    } catch (const VbError& e) {
        info.number = e.Number();
        info.description = e.what();
    } catch (const std::bad_alloc&) {
        info.number = vberr::OutOfMemory;
        info.description = StandardErrorText(vberr::OutOfMemory);
    } catch (const std::exception& e) {
        info.number = vberr::Internal;
        info.description = e.what();
    } catch (...) {
        info.number = vberr::Internal;
        info.description = StandardErrorText(vberr::Internal);
    }
    return info;
}

// Runs while another error is being reported, so any failure here gives "" and does not hide the
// first error.
std::string SeasonSiteText() {
    try {
        if (!ProgramStarted()) return {};
        return CurrentSeason().SeasonSiteText();
    } catch (...) {
        return {};
    }
}

namespace {

// The description of the error being handled when the user declined its step.
bool Declined(std::string& description) {
    // Any other exception is caught and dropped here; it stays the current one in the caller's
    // catch block, where CurrentError can still read it.
    try {
        const std::exception_ptr current = std::current_exception();
        if (!current) return false;
        std::rethrow_exception(current);
    } catch (const DeclinedByUser& e) {
        description = e.what();
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

bool ErrorReport(std::string_view procedure, bool show, bool trace) {
    // The failed step may have left a busy pointer, which would otherwise stay on behind the box.
    Program().Ui().SetMousePointer(vbDefault);
    // Asked before CurrentError, which would take a DeclinedByUser for an ordinary VbError, its
    // base.
    if (std::string said; Declined(said)) {
        if (show) MyMsgBox(said);
        if (trace) TraceLine("Declined=" + said + ": " + std::string(procedure));
        return false;
    }
    ErrorInfo error = CurrentError();
    // These two numbers are told in their standard words, whatever description they were raised
    // with.
    if (error.number == vberr::CouldNotLoadSeason || error.number == vberr::EvaluateError) {
        error.description = StandardErrorText(error.number);
    }
    const std::string context = SeasonSiteText();
    if (show) {
        std::string message = error.description;
        message += "\r\n";
        message += procedure;
        message += "\r\nNumber: " + std::to_string(error.number) + "\r\n" + context;
        MyMsgBox(message, vbExclamation);
    }
    if (trace) {
        // Gives a line such as "Error=Type mismatch [13]: DateValue :" followed by the season and
        // site.
        std::string line = "Error=" + error.description + " [" + std::to_string(error.number) + "]: ";
        line += procedure;
        line += " :" + context;
        ++Program().TraceSink().messages;
        // A report the user saw in its box is no news in the message log.
        if (show) MessagesTold(1);
        TraceLine(line);
    }
    // Retrying the failed step is a development-run aid only.
    return false;
}

}  // namespace terva
