// Game-screen services used by the frame before the game screens exist. Each
// is replaced in place when the screens arrive.
#pragma once

class screen;
struct unit;

// Lowest available tech levels and usable classes for the purchase screen.
void purchase_init();

// Network hooks: the game has no network play; they do nothing.
void net_startup();
void net_close();
int net_all_ready();

// Stands for the purchase screen buying its chosen unit type at a clicked hex: only records the hex.
void buy_unit(screen* purchase, int hex);
extern int last_buy_hex;
// Stands for the unit information screen showing the selected unit at a clicked hex: only records the hex.
void unit_info_show_selected(screen* info, int hex, int own);
extern int last_info_hex;
// Stands for the unit information screen showing another unit found at a clicked hex: only records it.
void unit_info_show_unit(screen* info, unit* u, int own);
extern unit* last_info_unit;
