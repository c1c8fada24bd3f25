// The sound tracks of the builder's intro and end videos, made by its
// synthesiser at 22050 Hz: the intro's engine drone and swelling chord
// (16-bit mono), and each race's victory fanfare (8-bit mono).
#pragma once
#include <cstdint>
#include <vector>

namespace mkdata {

inline constexpr int kVideoSoundRate = 22050;

// `seconds` of sound fading out at its end, then `tail` seconds of silence.
std::vector<uint8_t> intro_sound(double seconds, double tail);
std::vector<uint8_t> end_sound(int race, double seconds, double tail);

}  // namespace mkdata
