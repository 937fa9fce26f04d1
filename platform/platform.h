#pragma once
// The platform layer: the PC services the program was written for, mapped onto Linux and the
// terminal. Nothing above this folder talks to the host directly.

#include "platform/console.h"      // text video memory, cursor, keyboard, mouse, speaker, wait
#include "platform/graphics.h"     // the graphics library: 16-colour framebuffer, lines, fonts
#include "platform/local_time.h"   // clock and local-time conversion with the TZ setting
#include "platform/picture.h"      // showing the framebuffer in the terminal (kitty, sixel, ...)
#include "platform/png_image.h"    // writing the framebuffer as a PNG file
#include "platform/printer_port.h" // LPT, COM and file ports for printer output
