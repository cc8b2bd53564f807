#pragma once
// Lines of an open Input file number, read whole, by tag or into fields.
#include <string>

#include "base/text/line_parsing.h"

namespace terva {

// The next line of an open Input file number. False, with an empty line, at
// the end of the file; a read failure is reported and gives false.
bool GetLine(int fileNumber, std::string& line);
// The next line that is not empty and not a comment ("'" first). The text
// after the first "'" is the tag, the text before it (trailing blanks
// removed) the line; a line without "'" is returned as read with an empty
// tag. At the end: false, an empty line, the tag left as it was.
bool GetTaggedLine(int fileNumber, std::string& line, std::string& tag);
// GetLine, then ParseLine; at the end the count is 0.
bool GetLineFields(int fileNumber, std::string& line, FieldArray& fields, int& count);
// GetTaggedLine, then ParseLine of the line without its tag.
bool GetTaggedLineFields(int fileNumber, std::string& line, FieldArray& fields, int& count, std::string& tag);

}  // namespace terva
