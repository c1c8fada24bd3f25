// The picture of a unit type in a widget of the unit screens: the shape file
// that holds its kind of picture and its shape number there.
#pragma once

struct unit_type;
struct widget;

// The shape file of a type's picture: the bomb file for the Neutronium Bomb,
// the economic buildings' file for installations, the ground units' file,
// the Merchant's file, or the space units' file.
const char* unit_picture_file(const unit_type* t);
// Sets the widget's picture to the type's (it reloads its file on its next
// draw). A type without a picture in its file, or none, leaves the widget
// without a shape.
void set_unit_picture(widget& w, const unit_type* t);
// Cuts a player-given text for a panel line.
constexpr int kUnitNameCut = 40;
