// Steps of whole-program runs shared by the end-to-end tests: clicks on a
// screen's widgets, the way from the intro to a hot-seat battle, and a side's
// turn on the space map played by mouse and ended with X, T, Y.
#pragma once
#include <string>

#include "tests/support/input_script.h"
#include "ui/screen.h"

struct unit;

namespace kvtest {

// A click in the middle of a widget of a screen's form.
void click_widget(screen* s, int index);
// True while the screen is the current one.
bool showing(screen* s);

// Intro, title, battle selection (the battle of the page's widget when
// battle_widget >= 0, else the one selected), side 2 made human, Begin, and
// Enter on the briefing: "intro", "title", "battle selection", ["battle
// picked",] "two humans", "briefing".
void add_hot_seat_battle_steps(input_script& script, int battle_widget = -1);

// The space map shows the turn of a human side, its keys ready.
bool map_turn_of_human();
// The middle of a hex of the shown view on the screen, when the last draw
// placed it wholly in the pane and the hit test finds it there.
bool point_of_hex(int hex, int* x, int* y);

// One side's turn, named by label ("1.0"): the "End of turn" box passed (when
// it shows) and the status report left ("turn L", "status report L"), a unit
// selected and moved by mouse ("map L", "selected L", "moved L"), and, when
// end is set, X, T, Y.
void add_side_turn_steps(input_script& script, const std::string& label, bool end = true);
// Its two parts: the box and the report; the move and the end.
void add_turn_start_steps(input_script& script, const std::string& label);
void add_move_steps(input_script& script, const std::string& label, bool end = true);
// The unit the last side turn moved, and the hexes it came from and went to.
unit* moved_unit();
int moved_from();
int moved_to();
// "End of turn" boxes passed so far.
int handovers_passed();
// Writes the name of the video driver the run has into the file (the window
// tests check that theirs was the X display's).
void write_video_driver(const std::string& file);
// Presses Enter on the "End of turn" box (counted) when it shows.
void pass_handover();

}  // namespace kvtest
