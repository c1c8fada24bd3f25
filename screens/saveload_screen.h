// The save and the load screen: one class, two objects. Both list the ten
// slots "save\game0.sav" .. "save\game9.sav" with each slot's description
// and save date read from the slot headers. On the save screen a slot is
// named and saved; on the load screen a usable slot is chosen and loaded.
// A refused load leaves the running game as it was.
#pragma once
#include <cstdint>

#include "ui/screen.h"

constexpr int kSaveSlots = 10;
constexpr int kSlotTextSize = 24;
constexpr int kSaveNameCapacity = 10;

class saveload_screen : public screen {
 public:
  explicit saveload_screen(int saving = 0) : saving(saving) {}
  void screen_build() override;
  void screen_show() override;
  void screen_on_release(int) override {}
  const char* screen_help_text(int) override { return nullptr; }
  void screen_on_press(int id) override;

  const int32_t saving;  // 1 the save screen, 0 the load screen
  char dates[kSaveSlots][kSlotTextSize] = {};
  char descriptions[kSaveSlots][kSlotTextSize] = {};
  char to_save[kSlotTextSize] = {};
  int32_t unusable[kSaveSlots] = {};
  int32_t selected = -1;
  int32_t naming = -1;
  int32_t origin = 0;  // 0 opened from the map screen, 1 from the battle selection
  char title[32] = {};

  // Reads the ten slot headers into the texts.
  void read_save_headers();
  // Loads or saves the slot.
  void saveload_do(int slot);
};

// Completion of the save description entry: saves into the slot being named.
void saveload_name_entered(const char* text);
void register_saveload_entry();
