// Reads arbitrary bytes as the text typed over a group's name in the group
// editor: the name taken from it must be stored and read back exactly, and
// no text may change anything but that one name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/quillon.h"
#include "editors/groups/group_editor.h"
#include "fuzz_support.h"
#include "platform/db/connection.h"

namespace {

const std::string& GroupsFile() {
    static const std::string file = [] {
        const std::string path = terva::fuzz::StartQuietProgram("group-names") + "G.MDB";
        terva::Database db;
        if (!terva::CreateDatabaseFile(path, db)) std::abort();
        db->Exec("CREATE TABLE GROUPNAMES (ID INTEGER, GNAME TEXT)");
        db->Exec("INSERT INTO GROUPNAMES VALUES (4, 'Other'), (5, 'Morning')");
        return path;
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = GroupsFile();
    const std::string typed = terva::fuzz::FileText(data, size);
    const std::string name = terva::GroupEditor::GroupNameOfText(typed);
    if (name.empty()) return 0;
    if (name.find('[') != std::string::npos && name.front() != '[') std::abort();
    if (!terva::RenameGroupRecord(file, 5, name)) std::abort();
    if (terva::DLookUp(file, "GNAME", "GROUPNAMES", "ID=5").ToText() != name) std::abort();
    if (terva::DLookUp(file, "GNAME", "GROUPNAMES", "ID=4").ToText() != "Other") std::abort();
    if (terva::DCount(file, "ID", "GROUPNAMES") != 2) std::abort();
    return 0;
}
