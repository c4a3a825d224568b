#pragma once
// Line speeds of any number of bits per second, through the kernel's termios2 interface
// (kept apart because its header clashes with <termios.h>).

namespace korva::io::detail {

// Sets input and output speed; false when the driver refuses.
bool set_line_speed(int fd, long bits_per_second);
// The output speed the driver holds, or -1.
long line_speed(int fd);

}  // namespace korva::io::detail
