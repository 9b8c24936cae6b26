// The mouse library over the driver (interrupt 33h): presence, pointer show
// and hide, position and buttons, and one-shot press reports for the left and
// right buttons that GetEvent turns into key codes.
//
// In the 80 x 25 text mode the driver's units are a 640 x 200 screen; MouseX
// halves the horizontal position, so a cell's column is MouseX() / 4 + 1 and
// its row MouseY() / 8 + 1.
#pragma once

#include <cstdint>

namespace tui {

// Function 00h. True when a driver is present; buttons = its button count
// (0 without a driver).
bool MouseReset(std::uint16_t& buttons);
// Functions 01h and 02h, only when a driver answered InitTextUi's reset
// (TheTextUi().mouse_present, tui/state.h).
void MouseShow();
void MouseHide();
// Function 03h (the driver is asked whether or not one answered the reset).
std::uint16_t MouseX();        // CX / 2
std::uint16_t MouseY();        // DX
std::uint16_t MouseButtons();  // BX: bit 0 left, 1 right, 2 middle
void MouseState(std::uint16_t& x, std::uint16_t& y, std::uint16_t& buttons);
bool MouseAnyButton();
bool MouseNoButton();
// One report per press of the left (right) button alone. The press latch is
// shared by both buttons and cleared by the first query that finds none down.
bool MouseLeftClick();
bool MouseRightClick();

}  // namespace tui
