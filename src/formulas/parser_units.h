#pragma once
// The program's formula parser as the display units see it: the start-up
// installs it with SetUnitsParser(&ParserUnitsHook()), so that reading the
// units runs the parser's start-up and hands it the unit variables.
#include "runtime/units/parser_units_hook.h"

namespace terva {

// Forwards to the program-wide parser VQ() at each call.
IParserUnitsHook& ParserUnitsHook();

}  // namespace terva
