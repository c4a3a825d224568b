/*
 * Changes a line's speed by reading the driver's settings, replacing the speed and writing the
 * rest back unchanged.
 */
#include "platform/io/termios_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace korva::io::detail {

bool set_line_speed(int fd, long bits_per_second) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    // BOTHER makes the kernel take the rate from c_ispeed and c_ospeed instead of a fixed
    // constant.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(bits_per_second);
    t.c_ospeed = static_cast<speed_t>(bits_per_second);
    return ioctl(fd, TCSETS2, &t) == 0;
}

long line_speed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    return static_cast<long>(t.c_ospeed);
}

}  // namespace korva::io::detail
