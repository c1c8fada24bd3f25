// Single steps of the random war generator on the small test world.
#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"
#include "world/random_war.h"

namespace {

using namespace worldtest;

class WarSteps : public World {};

// An expansion war's home planet needs more than two cities.
TEST_F(WarSteps, AHomePlanetHasMoreThanTwoCities) {
  const int hex = planet().planet_hex;
  EXPECT_EQ(0, pick_home_planet(hex));
  new_city(&planet(), 10, 0);
  new_city(&planet(), 20, 0);
  EXPECT_EQ(0, pick_home_planet(hex));
  new_city(&planet(), 30, 0);
  EXPECT_EQ(1, pick_home_planet(hex));
}

}  // namespace
