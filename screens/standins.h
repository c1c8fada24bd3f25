// Game-screen services used by the frame before the game screens exist. Each
// is replaced in place when the screens arrive.
#pragma once

// Lowest available tech levels and usable classes for the purchase screen.
void purchase_init();

// Network hooks: the game has no network play; they do nothing.
void net_startup();
void net_close();
int net_all_ready();
