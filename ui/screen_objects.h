// The screen objects: create_screens builds all 25, in a fixed order, once
// at start-up; they live until exit. The map screen and the screens that sit
// on the map are reached through world/map_screens.h, the message boxes
// and the interstitial screen through ui/message_box.h.
#pragma once

class screen;

extern screen* battle_select_screen;
extern screen* war_setup_screen;
extern screen* planet_inventory_screen;
extern screen* unit_inventory_screen;
extern screen* status_report_screen;
extern screen* save_screen;
extern screen* load_screen;
extern screen* briefing_screen;
extern screen* net_connect_screen;
extern screen* net_players_screen;
extern screen* title_screen;
extern screen* race_stats_screen;
extern screen* ship_info_screen;
extern screen* end_screen;
extern screen* intro_screen;
extern screen* credits_screen;
extern screen* diplomacy_screen;

// Constructs every screen object and builds its form, in table order.
void create_screens();
// Frees the screen objects (tests).
void free_screens();

// What the music and the movie pane ask of the current screen: 1 when it
// plays the menu music; the state a closing video moves the game to (-1:
// none). create_screens registers both with the media layer.
int menu_music_screen();
int closing_video_state();
void register_screen_tests();
