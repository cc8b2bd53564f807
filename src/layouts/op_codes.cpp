#include "layouts/op_codes.h"

#include <fstream>

#include "runtime/program.h"

namespace terva {

bool COpCodes::LoadOpcodes() {
    std::ifstream file(Program().Home() + "OPCODES2.TXT");
    return file.good();
}

COpCodes& OpCodes() {
    static COpCodes codes;
    return codes;
}

}  // namespace terva
