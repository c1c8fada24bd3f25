// Resource points: a player's RP and a computer player's bank grow without
// bound in a long war, where a race that develops all its planets compounds
// its RP turn after turn. Every sum is taken in 64 bits and kept between 0
// and the most that every screen showing RP has room for.
#pragma once

#include <cstdint>

constexpr int32_t kMaxRp = 2000000000;

// The amount kept within 0 and the cap.
constexpr int32_t clamp_rp(int64_t amount) {
  return amount < 0 ? 0 : amount > kMaxRp ? kMaxRp : static_cast<int32_t>(amount);
}

// Adds (or with a negative amount takes) RP, kept within 0 and the cap.
constexpr void add_rp(int32_t& rp, int64_t amount) { rp = clamp_rp(int64_t{rp} + amount); }
