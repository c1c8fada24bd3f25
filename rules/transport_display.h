// What the transport screen shows while a transport lands or its cargo is
// looked at: the prompt and unit-summary lines, the 3 x 3 cargo grid, the
// statistics panel of the selected carried unit, the capacity line and the
// transport race's emblem. The landing operations fill this record; the
// screen (registered at start-up) draws the parts that changed.
#pragma once
#include <string>

struct unit;

struct transport_panels_record {
  std::string prompt;          // prompt line: prompt, unit title or help text
  bool prompt_hidden = false;
  int prompt_offset = 5;       // the prompt line's text offset (0 for a unit title)
  std::string summary;         // second summary line
  int summary_pips = -1;       // experience of the pip bar under it, -1 none
  std::string capacity;        // capacity line
  std::string grid[9];         // cargo slots: the carried type's tech level, "" empty
  int grid_shape[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // the carried type's picture, -1 empty
  int grid_selected = -1;      // the slot framed as selected, -1 none
  std::string stats_labels = " ";
  std::string stats_values = " ";
  int emblem_race = -1;
};
extern transport_panels_record transport_panels;

// The parts of the screen a display operation changed.
enum : int {
  TRANSPORT_PROMPT = 1,    // the prompt and the second summary line
  TRANSPORT_GRID = 2,
  TRANSPORT_STATS = 4,
  TRANSPORT_CAPACITY = 8,
  TRANSPORT_EMBLEM = 16,
  TRANSPORT_ALL = 31,
};
// The transport screen draws the changed parts (null: nothing is drawn).
void set_transport_redraw_hook(void (*hook)(int parts));

// The unit under the mouse ("name\nclass (steps)" and, for a ground unit,
// "Entrenchment: %d" with its experience pips); null clears both lines.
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
