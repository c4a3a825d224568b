/*
 * Translates SerialSettings into a termios structure in memory; applying it to a device is left to
 * the caller. Rates without a termios constant are left out here and need set_line_speed.
 */
#include "platform/io/serial_termios.h"

namespace korva::io::detail {

speed_t standard_speed(long bps) {
    switch (bps) {
        case 110:
            return B110;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return 0;
    }
}

void set_termios(termios& t, const SerialSettings& s) {
    // Raw mode comes first because cfmakeraw sets eight data bits and clears parity itself; run
    // later, it would undo the choices below.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // Cleared before being set, so that flags of earlier settings do not survive in t.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (s.data_bits) {
        case DataBits::Five:
            t.c_cflag |= CS5;
            break;
        case DataBits::Six:
            t.c_cflag |= CS6;
            break;
        case DataBits::Seven:
            t.c_cflag |= CS7;
            break;
        case DataBits::Eight:
            t.c_cflag |= CS8;
            break;
    }
    switch (s.parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            t.c_cflag |= PARENB;
            break;
        // With CMSPAR the parity bit is constant: 1 with PARODD (mark), 0 without it (space).
        case Parity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
    }
    // termios has no 1.5 stop bits: the UART sends 1.5 when asked for two with five data bits.
    if (s.stop_bits != StopBits::One) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.flow_control == FlowControl::Hardware) t.c_cflag |= CRTSCTS;
    if (s.flow_control == FlowControl::Software) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // At 14400, for example, standard_speed gives 0 and t keeps the speed it came with.
    if (speed_t speed = standard_speed(s.bits_per_second())) cfsetspeed(&t, speed);
}

}  // namespace korva::io::detail
