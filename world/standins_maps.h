// The asteroid event record that the map readers create, until asteroid
// events are dealt for real.
#pragma once

// A zero-filled asteroid event record (60 bytes), dealt later.
void* new_space_event();
void free_space_event(void* event);
