// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>
#include <string>

#include "ui/standins.h"

struct map_record;
struct unit;
struct unit_selection_record;

// ---- Screens of the turn engine ----------------------------------------------
// The transport cargo screen and the diplomacy screen: until they exist,
// empty screens that only become current.
class transport_screen_class : public empty_screen {};
class diplomacy_screen_class : public empty_screen {};
extern screen* diplomacy_screen;

// ---- Transport screen (stand-ins until the screen framework brings the
// screen): what its display operations last showed, as texts tests read ----
struct transport_panels_record {
  std::string prompt;          // prompt line: prompt, unit title or help text
  bool prompt_hidden = false;
  std::string summary;         // second summary line
  int summary_pips = -1;       // experience of the pip bar under it, -1 none
  std::string capacity;        // capacity line
  std::string grid[9];         // cargo slots: the carried type's tech level, "" empty
  int grid_selected = -1;      // the slot framed as selected, -1 none
  std::string stats_labels = " ";
  std::string stats_values = " ";
  int emblem_race = -1;
};
extern transport_panels_record transport_panels;
// The unit under the mouse ("name\nclass (steps)" and, for a ground unit,
// "Entrenchment: %d"); null clears both lines.
void show_unit_summary(const unit* u);
extern const unit* last_unit_summary;
// The statistics panel of the selected cargo unit (a blank for none).
void show_cargo_unit_stats();
// Nine cargo units from the first shown one.
void fill_cargo_grid();
// The transport race's emblem.
void set_transport_emblem(const unit* transport);
// "Select a landing zone/site (left mouse button)" by the landing planet.
void refresh_landing_button();
// The capacity line from format_capacity_line.
void refresh_capacity_line();
// The prompt line shows the text (the second line cleared); null hides it.
void show_landing_prompt(const char* text);
// Every slot, both statistics texts and both summary lines emptied.
void clear_transport_panels();
