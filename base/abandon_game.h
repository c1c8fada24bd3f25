// The one exception the program throws: Enter while the computer moves in a
// game without human players abandons the game. The event pump throws it;
// only the play state of the main loop takes it.
#pragma once

struct abandon_game {};
