#include "runtime/files/file_lines.h"

#include "base/kernel/helper_reports.h"
#include "runtime/files/file_numbers.h"

namespace terva {

bool GetLine(int fileNumber, std::string& line) {
    try {
        return LineInput(fileNumber, line);
    } catch (...) {
        TamsorErrorReport("GetLine");
        return false;
    }
}

bool GetTaggedLine(int fileNumber, std::string& line, std::string& tag) {
    try {
        for (;;) {
            if (!LineInput(fileNumber, line)) return false;
            if (line.empty() || line[0] == '\'') continue;
            const std::size_t quote = line.find('\'');
            if (quote == std::string::npos) {
                tag.clear();
                return true;
            }
            tag.assign(line, quote + 1);
            line.resize(quote);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            return true;
        }
    } catch (...) {
        TamsorErrorReport("GetTaggedLine");
        return false;
    }
}

bool GetLineFields(int fileNumber, std::string& line, FieldArray& fields, int& count) {
    if (!GetLine(fileNumber, line)) {
        count = 0;
        return false;
    }
    ParseLine(line, fields, count);
    return true;
}

bool GetTaggedLineFields(int fileNumber, std::string& line, FieldArray& fields, int& count, std::string& tag) {
    if (!GetTaggedLine(fileNumber, line, tag)) {
        count = 0;
        return false;
    }
    ParseLine(line, fields, count);
    return true;
}

}  // namespace terva
