// The events hidden in the asteroids of the space map: the 60-byte record
// hung on an asteroid hex, the table of twenty event templates and the deal
// that fills every asteroid of a new battle from them.
#pragma once
#include <cstdint>

#include "base/record_layout.h"

constexpr uint32_t SPACE_EVENT_MAGIC = 0x3AAB9051u;
constexpr int SPACE_EVENT_SIZE = 60;
constexpr int NUM_EVENT_TEMPLATES = 20;

// space_event::effects
constexpr int32_t EVENT_HALVES_FUEL = 1 << 0;
constexpr int32_t EVENT_BLOWS_UP = (1 << 2) | (1 << 3);

struct space_event {
  uint32_t magic = 0;
  int32_t times_dealt = 0;     // templates: deals so far in this game; -1 in the end record
  int32_t template_index = 0;
  int32_t title = 0;           // game_text entries, -1 none
  int32_t first_text = 0;
  int32_t later_text = 0;
  int32_t blast_weapon = 0;
  int32_t visited_by = 0;      // bit r: a ship of race r explored it
  int32_t first_rp = 0;
  int32_t later_rp = 0;
  int32_t kind = 0;            // 1 good, -1 bad, 0 empty
  int32_t effects = 0;
  int32_t unique = 0;
  int32_t one_shot = 0;
  int32_t sound_kind = 0;
};

// The templates and their end record (NUM_EVENT_TEMPLATES + 1 entries).
extern space_event space_event_templates[NUM_EVENT_TEMPLATES + 1];

// A zero-filled event record for an asteroid the space map reader finds.
space_event* new_space_event();
void free_space_event(void* event);
// Fills every asteroid's event from the templates (a new battle). The
// deal counts of the unique finds start again at zero with every deal.
void deal_space_events();
// Makes the event a copy of a template (the saved-game reader refreshes
// title and texts the same way).
void copy_event_template(space_event* event, int template_index);
// Refreshes the title and both texts from the event's template (an index
// outside the table changes nothing).
void copy_event_template_texts(space_event* event);

// The 60-byte file layout (fifteen little-endian 32-bit words).
const kv::Layout<space_event>& space_event_layout();
