// The map command dispatcher: every command of the map screen's buttons and
// hot keys (ids 1..67) and its status text; strategic (overview) mode and
// the go-to destination mode are entered here.
#pragma once

// Carries out one command; always 0.
int do_map_command(int id);
// The status text of a command as pressing it now would act, or null.
const char* map_command_text(int id);
// The status text of a command (greyed ids: of id - 100) in the status line.
void show_command_text(int id);
// The overview of the current map instead of the map view (-1: no panel
// change, as the purchase and transport screens ask).
void enter_strategic_map(int id);
// The overview for choosing a go-to destination.
void enter_go_to_map(int id);
