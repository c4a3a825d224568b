#pragma once
// Port settings as termios flags: raw bytes, no echo, reads that never wait.
#include <termios.h>

#include "platform/io/serial_settings.h"

namespace korva::io::detail {

// The termios constant of a rate, or 0 when the rate has none (then termios2 sets it).
speed_t standard_speed(long bits_per_second);
void set_termios(termios& t, const SerialSettings& s);

}  // namespace korva::io::detail
