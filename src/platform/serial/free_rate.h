#pragma once
// Line rates the terminal speed constants do not name (14400 among them),
// set and read through the kernel's free-rate interface. Kept apart from the
// terminal calls: its header and <termios.h> define the same names.

namespace terva {

// Sets the line's input and output rate to `baud` on an open terminal,
// leaving its other attributes; false with errno set when the kernel refuses.
bool SetFreeRate(int fd, int baud);

// The output rate the terminal holds, in bits per second; -1 with errno set
// when it cannot be read.
int FreeRate(int fd);

}  // namespace terva
