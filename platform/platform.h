#pragma once
// The platform layer: the PC services the program was written for, mapped onto Linux and the
// terminal. Nothing above this folder talks to the host directly.
//
// Two libraries: `platform` (everything but the console and pictures) links no terminal
// library and is all that computation, the report and their tests need; `platform_terminal`
// adds the console on ncursesw and the pictures through libchafa, for the dialogs. The tests'
// headless console is in platform/headless.h, outside this interface.

// platform
#include "platform/calendar.h"     // Gregorian arithmetic, the civil date, the day moves
#include "platform/file_writer.h"  // a user's file written whole or not at all
#include "platform/graphics.h"     // the graphics library: 16-colour framebuffer, lines, fonts
#include "platform/local_time.h"   // clock and local-time conversion with the TZ setting
#include "platform/number_text.h"  // figures for printf-style texts, never "-0.0"
#include "platform/png_image.h"    // writing the framebuffer as a PNG file
#include "platform/printer_port.h" // LPT, COM and file ports for printer output
#include "platform/result.h"       // the status record of an operation that can fail

// platform_terminal
#include "platform/console.h" // text video memory, cursor, keyboard, mouse, speaker, wait
#include "platform/picture.h" // showing the framebuffer in the terminal (kitty, sixel, ...)
