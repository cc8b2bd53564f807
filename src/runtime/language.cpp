#include "runtime/language.h"

namespace terva {

namespace {
// The program's own texts for the IDs its messages use.
const char* BuiltInText(long id) {
    switch (id) {
        case 113: return "Save changes";
        case 122: return "You are about to delete";
        case 124: return "Overwrite the file";
        case 134: return "Please confirm:";
        case 137: return "Add to the language file";
        case 142: return "File not found";
        case 145: return "No file name was given";
        case 146: return "This is a folder, not a file";
        case 210: return "Continue";
        default: return "";
    }
}
}  // namespace

std::string GetLanguageText(long id) { return BuiltInText(id); }

}  // namespace terva
