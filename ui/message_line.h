// The map screen's message line: a one-line box under the map view where
// short results show for 3.5 seconds. While it is in use (option bit 9) the
// panels it covers are not drawn.
#pragma once

// Opens the box: black, in use; copied to the screen with refresh.
void message_line_open(int refresh);
// Closes it: black, not in use; the whole screen copied with refresh.
void message_line_close(int refresh);
// Prints a text at box-relative (x, 10) in a colour (check 366 before the
// box was ever opened); nothing during a computer turn.
void message_line_print(const char* text, int x, int colour, int refresh);
// Shows a message that clears itself after 3500 ms; nothing for an empty
// text or during a computer turn.
void message_line_show(const char* text, int refresh);
// Ends the message (the argument is ignored).
void message_line_clear(int ignored = 0);
// Whether a message shown by message_line_show is on the box.
int message_line_showing();
