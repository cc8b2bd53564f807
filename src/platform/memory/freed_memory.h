#pragma once
// Memory the program frees stays with it, up to a bound, for its next use
// instead of going back to the system at once: a page new to the program
// costs a fault, dear on a virtual machine, and a window that runs the
// predictions of hundreds of sites frees and takes back hundreds of
// megabytes at a time. Called once, at the start.

namespace terva {

void KeepFreedMemory();

}  // namespace terva
