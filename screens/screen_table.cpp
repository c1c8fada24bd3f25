// The table of screen objects: create_screens builds them once, in this
// order, at start-up.
#include "base/game_state.h"
#include "media/movie_pane.h"
#include "media/music.h"
#include "screens/battle_select.h"
#include "screens/briefing.h"
#include "screens/map_screen.h"
#include "screens/diplomacy_screen.h"
#include "screens/net_screens.h"
#include "screens/race_stats_screen.h"
#include "screens/saveload_screen.h"
#include "screens/network_hooks.h"
#include "screens/planet_inventory_screen.h"
#include "screens/purchase_screen.h"
#include "screens/ship_info_screen.h"
#include "screens/unit_info_screen.h"
#include "screens/unit_inventory_screen.h"
#include "screens/status_report.h"
#include "screens/transport_screen.h"
#include "screens/war_setup.h"
#include "screens/title_screens.h"
#include "ui/event_pump.h"
#include "ui/hot_regions.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map_screens.h"

// These pointers are null before create_screens and again after free_screens, so code that may run
// outside that span has to test them first.
screen* battle_select_screen = nullptr;
screen* war_setup_screen = nullptr;
screen* planet_inventory_screen = nullptr;
screen* unit_inventory_screen = nullptr;
screen* status_report_screen = nullptr;
screen* save_screen = nullptr;
screen* load_screen = nullptr;
screen* briefing_screen = nullptr;
screen* net_connect_screen = nullptr;
screen* net_players_screen = nullptr;
screen* title_screen = nullptr;
screen* race_stats_screen = nullptr;
screen* ship_info_screen = nullptr;
screen* end_screen = nullptr;
screen* intro_screen = nullptr;
screen* credits_screen = nullptr;
screen* diplomacy_screen = nullptr;

namespace {

// Stores the object in its global and builds its form.
template <typename T, typename G>
void make(G*& global, T* object) {
  // The global is set before the form is built, so code that runs during screen_build can already
  // reach the object through it.
  global = object;
  object->screen_build();
}

}  // namespace

// The screens that play the menu music.
int menu_music_screen() {
  // The test for null comes first because a screen that does not exist yet is null too, and
  // without it no current screen would count as a match.
  screen* const s = current_screen;
  return s && (s == battle_select_screen || s == war_setup_screen || s == credits_screen ||
               s == net_connect_screen || s == net_players_screen || s == briefing_screen)
             ? 1
             : 0;
}

// Where a closing video leaves the game under the current screen: the intro
// and the credits go to the title, the end video back to the title.
int closing_video_state() {
  // Here too null is ruled out first, or it would equal an intro_screen not yet made. The result
  // -1 means that the current screen asks for no state of its own.
  screen* const s = current_screen;
  if (s && (s == intro_screen || s == credits_screen)) return MS_TITLE;
  if (s && s == end_screen) return MS_BACK_TO_TITLE;
  return -1;
}

// Hands the music and the movie pane the functions above, so that they can ask about screens
// without knowing them, and registers the text entry completions of the network and save screens.
void register_screen_tests() {
  music_set_menu_screen_test(menu_music_screen);
  register_net_screen_entries();
  register_saveload_entry();
  movie_pane_set_end_state_test(closing_video_state);
}

void create_screens() {
  // Dropping the old objects first lets this run again without leaking them; on the first run the
  // pointers are null and nothing is deleted.
  free_screens();
  install_network_hooks();
  make(battle_select_screen, new battle_select_screen_class);
  make(war_setup_screen, new war_setup_screen_class);
  make(planet_inventory_screen, new planet_inventory_screen_class);
  make(unit_inventory_screen, new unit_inventory_screen_class);
  make(status_report_screen, new status_report_screen_class);
  // One class makes both screens: 1 builds the save screen and 0 the load screen, each with its
  // own selection and texts.
  make(save_screen, new saveload_screen(1));
  make(load_screen, new saveload_screen(0));
  make(briefing_screen, new briefing_screen_class);
  make(net_connect_screen, new net_connect_screen_class);
  make(interstitial_screen, new interstitial_screen_class);
  make(net_players_screen, new net_players_screen_class);
  // The argument is the number of buttons in the box, so the three boxes differ just in that.
  make(one_button_box, new message_box(1));
  make(no_button_box, new message_box(0));
  make(two_button_box, new message_box(2));
  make(title_screen, new title_screen_class);
  make(unit_info_screen, new unit_info_screen_class);
  make(purchase_screen, new purchase_screen_class);
  make(race_stats_screen, new race_stats_screen_class);
  make(ship_info_screen, new ship_info_screen_class);
  make(transport_screen, new transport_screen_class);
  make(diplomacy_screen, new diplomacy_screen_class);
  make(map_screen, new map_screen_class);
  make(end_screen, new end_screen_class);
  make(intro_screen, new intro_screen_class);
  make(credits_screen, new credits_screen_class);
  register_screen_tests();
}

void free_screens() {
  // Deleting null does nothing, and setting the pointer to null afterwards makes a second call of
  // free_screens harmless. A screen added to create_screens needs its own drop here, or it leaks
  // and its global keeps pointing at the old object.
  auto drop = [](auto*& s) {
    delete s;
    s = nullptr;
  };
  drop(battle_select_screen);
  drop(war_setup_screen);
  drop(planet_inventory_screen);
  drop(unit_inventory_screen);
  drop(status_report_screen);
  drop(save_screen);
  drop(load_screen);
  drop(briefing_screen);
  drop(net_connect_screen);
  drop(interstitial_screen);
  drop(net_players_screen);
  drop(one_button_box);
  drop(no_button_box);
  drop(two_button_box);
  drop(title_screen);
  drop(unit_info_screen);
  drop(purchase_screen);
  drop(race_stats_screen);
  drop(ship_info_screen);
  drop(transport_screen);
  drop(diplomacy_screen);
  drop(map_screen);
  drop(end_screen);
  drop(intro_screen);
  drop(credits_screen);
  // The current and pending screens, the hovered widget and the form may all refer to what was
  // just deleted, so they are reset here. The form count goes to zero along with the form.
  current_screen = nullptr;
  pending_screen = nullptr;
  hovered_widget = nullptr;
  form = nullptr;
  form_count = 0;
  // The hot regions are emptied as well, so the mouse finds none left over from a deleted screen.
  hot_region_clear(&hot_regions);
}
