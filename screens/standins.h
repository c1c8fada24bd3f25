// Game screens used by the frame before they exist: each is an empty
// screen, replaced in place when its screen arrives.
#pragma once
#include <cstdint>
#include <string>

#include "ui/standins.h"

class screen;
struct unit;
struct widget;

// Lowest available tech levels and usable classes for the purchase screen.
void purchase_init();

class planet_inventory_screen_class : public empty_screen {};
class unit_inventory_screen_class : public empty_screen {};
// The war status report shown before a human side's turn: until it is built,
// Enter goes on with the game as its button does.
class status_report_screen_class : public empty_screen {
 public:
  void screen_done() override;
};
class unit_info_screen_class : public empty_screen {};
class purchase_screen_class : public empty_screen {};
class ship_info_screen_class : public empty_screen {};

// Stands for the purchase screen buying its chosen unit type at a clicked hex: only records the hex.
void buy_unit(screen* purchase, int hex);
extern int last_buy_hex;
// Stands for the unit information screen showing the selected unit at a clicked hex: only records the hex.
void unit_info_show_selected(screen* info, int hex, int own);
extern int last_info_hex;
// Stands for the unit information screen showing another unit found at a clicked hex: only records it.
void unit_info_show_unit(screen* info, unit* u, int own);
extern unit* last_info_unit;

// Stand for the map screen's map-area callbacks on the reduced map panes of
// the unit screens (press, mouse move, enter, leave): the map screen brings
// the hit test from a point to a hex; until then they do nothing.
void map_area_press(widget* w);
void map_area_move(widget* w);
void map_area_enter(widget* w);
void map_area_leave(widget* w);
// Stands for opening the strategic map for a unit (-1 none): only counts the calls.
void enter_strategic_map(int unit_id);
extern int strategic_map_opened;

// ---- Saved games and the unit census, until the module that owns them is
// merged: the interface the save and load screen and the race statistics use.
// The saved-games stand-in writes and reads only the slot header (count,
// magic, version, 16 bytes of description, time, race); loading a file with a
// sound header changes nothing. The census stand-in lists no designs.
constexpr uint32_t SAVE_MAGIC = 0x0A870936u;
constexpr int kSaveRefusedText = 531;  // "The save file is not compatible with this version."
constexpr int kLoadingGameText = 586;  // "Loading Game..."
constexpr int kSaveTimeFormatText = 265;
struct save_slot_header {
  bool valid = false;
  std::string description;
  int32_t save_time = 0;
  int32_t race = -1;
};
save_slot_header read_save_slot_header(int slot);
std::string save_slot_name(int slot);
int save_game(const char* name, const char* description);
int load_game(const char* name);

constexpr int CENSUS_DESIGNS = 25;
int census_type_indices(int race, int ground, int installation, int* out_list);
int census_type_ids(int race, int ground, int installation, int* out_list);
void census_tallies(int race, int ground, int32_t** out_lost, int32_t** out_rp_lost, int32_t** out_experience);
void race_unit_summary(int race, int ground, const int* design_ids, int count, int32_t* out_counts,
                       int32_t* out_experience, int32_t* out_tech);
void race_installation_summary(int race, const int* design_ids, int count, int32_t* out_counts,
                               int32_t* out_income, int32_t* out_lost);
