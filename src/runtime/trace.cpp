#include "runtime/trace.h"

#include <string>

#include "runtime/program.h"

namespace terva {

void TraceLine(std::string_view text) {
    try {
        Program().TraceSink().WriteLine(text);
    } catch (...) {
        // A trace line must never turn into an error of its own.
    }
}

void ProcedureTraceL(int section, std::string_view name, int lineType, std::string_view text) {
    try {
        ITraceSink& sink = Program().TraceSink();
        if (!sink.Admits(section, lineType)) return;
        std::string line(name);
        line += ':';
        line += text;
        sink.WriteLine(line);
    } catch (...) {
    }
}

void TraceEvent(std::string_view window, std::string_view event) {
    ProcedureTraceL(TraceSynchronise, window, TraceDetail1, event);
}

}  // namespace terva
