/*
 * Builds the host's button and shift numbers by combining bits, so left with middle gives 5; Qt
 * buttons and modifiers not tested here add nothing.
 */
#include <zelkit/frame/input_codes_p.h>

namespace zelkit {

int16_t mouseButtonCode(Qt::MouseButtons b) {
    int16_t code = 0;
    if (b & Qt::LeftButton) code |= 1;
    if (b & Qt::RightButton) code |= 2;
    if (b & Qt::MiddleButton) code |= 4;
    return code;
}

int16_t shiftCode(Qt::KeyboardModifiers m) {
    int16_t code = 0;
    if (m & Qt::ShiftModifier) code |= 1;
    if (m & Qt::ControlModifier) code |= 2;
    if (m & Qt::AltModifier) code |= 4;
    return code;
}

}  // namespace zelkit
