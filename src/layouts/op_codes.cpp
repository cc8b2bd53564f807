#include "layouts/op_codes.h"

#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"

#include <fstream>

#include "base/kernel/program_context.h"

namespace terva {

bool COpCodes::LoadOpcodes() {
    std::ifstream file(Program().Home() + "OPCODES2.TXT");
    return file.good();
}

COpCodes& OpCodes() {
    static COpCodes codes;
    return codes;
}

bool LoadConfigureFiles() {
    return LoadAlignCodes() && LoadOrientationCodes() && LoadFormatCodes() && OpCodes().LoadOpcodes();
}

}  // namespace terva
