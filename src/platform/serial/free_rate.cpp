/*
 * Reads and sets a terminal's rate as a plain number through the termios2 requests, changing only
 * the speed fields of the attributes it has just read.
 */
#include "platform/serial/free_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace terva {

bool SetFreeRate(int fd, int baud) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    // BOTHER makes the kernel take the numbers in c_ispeed and c_ospeed.
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

int FreeRate(int fd) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return -1;
    return static_cast<int>(tio.c_ospeed);
}

}  // namespace terva
