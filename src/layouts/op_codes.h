#pragma once
// The operation codes of the screen layouts (COpCodes, one per program),
// kept in "OPCODES2.TXT" in the program folder as comma-separated lines.
// For now it only tells whether the file can be read; the layouts fill in
// the table itself.
namespace terva {

class COpCodes {
public:
    // True when the operation codes were loaded.
    bool LoadOpcodes();
};

COpCodes& OpCodes();

// Start-up: alignment, orientation and format codes, then the layouts'
// operation codes; the first that fails stops the chain with false.
bool LoadConfigureFiles();

}  // namespace terva
