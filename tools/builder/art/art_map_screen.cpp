// The map screen's pictures "shapes\tacscr.shp": the 640 x 480 background
// (the map window at (23, 27), the status lines across the top, the panels
// along the bottom and the command column on the right), the pressed button
// frame, the blank face and every command face, plain and greyed.
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

using Frame = std::vector<uint8_t>;

constexpr int kFaceW = 55, kFaceH = 25;
constexpr int kFrameW = 58, kFrameH = 29;
constexpr int kTacscrShapes = 120;

Points box(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

void bevel(Painter& p, double x, double y, double w, double h, int ramp, int face) {
  p.fill_rect(x, y, w, h, ramp + face);
  p.fill_rect(x, y, w, 2, ramp + face + 5);
  p.fill_rect(x, y, 2, h, ramp + face + 4);
  p.fill_rect(x, y + h - 2, w, 2, ramp + face - 4);
  p.fill_rect(x + w - 2, y, 2, h, ramp + face - 3);
}

// A dark inset box for a line of text.
void inset(Painter& p, double x, double y, double w, double h) {
  p.fill_rect(x, y, w, h, pal::kPanel);
  p.outline(box(x + 0.5, y + 0.5, w - 1, h - 1), 1, pal::kSteel + 3);
}

Frame background() {
  Painter p(640, 480);
  bevel(p, 0, 0, 640, 480, pal::kSteel, 5);
  // Rivets along the frame.
  for (int x = 8; x < 640; x += 40) {
    p.fill_circle(x, 24, 1.5, pal::kSteel + 11);
    p.fill_circle(x, 464, 1.5, pal::kSteel + 11);
  }
  // The map window (23, 27) to (536, 427) stays black.
  p.fill_rect(20, 24, 519, 406, pal::kSteel + 1);
  p.fill_rect(23, 27, 513, 400, pal::kBlack);
  // Status lines: RP, status and name.
  inset(p, 54, 4, 144, 17);
  inset(p, 207, 4, 144, 17);
  inset(p, 358, 4, 160, 17);
  // The bottom panels and the message line over them.
  inset(p, 23, 431, 513, 27);
  // The command column: caption and the twelve slots.
  bevel(p, 540, 10, 96, 444, pal::kBronze, 3);
  inset(p, 553, 14, 79, 34);
  for (int k = 0; k < 12; ++k) p.fill_rect(543, 85 + k * 28, kFrameW, kFrameH, pal::kSteel + 2);
  return p.encode(0, 0);
}

Frame pressed_frame() {
  Painter p(kFrameW, kFrameH);
  p.outline(box(1, 1, kFrameW - 2, kFrameH - 2), 2, pal::kAmber + 6);
  return p.encode(0, 0);
}

Frame face(const char* label, bool greyed) {
  Painter p(kFaceW, kFaceH);
  bevel(p, 0, 0, kFaceW, kFaceH, greyed ? pal::kUiGrey : pal::kSteel, greyed ? 3 : 6);
  if (label && *label) p.label(kFaceW / 2.0, kFaceH / 2.0, 8, label, greyed ? pal::kUiGrey + 8 : pal::kGrey + 15);
  return p.encode(0, 0);
}

// The label of each face number; greyed faces carry the same words dimmed.
struct FaceLabel {
  int shape;
  const char* label;
  bool greyed;
};
const FaceLabel kFaces[] = {
    {5, "OPTIONS", false},   {6, "STRATEGIC", false}, {7, "AIR/GND", false},  {8, "HEXSIDES", false},
    {9, "SPACE", false},     {10, "DISBAND", false},  {11, "END TURN", false}, {12, "MAIN", false},
    {13, "FAST/GO", false},  {15, "SUPPLY", false},   {16, "MUSIC", false},    {17, "SOUND", false},
    {18, "STRENGTH", false}, {19, "AI MOVES", false}, {20, "SAVE/LOAD", false}, {21, "NAV", false},
    {22, "REPLACE", false},  {23, "ELITE", false},    {24, "UPGRADE", false},  {25, "REPAIR", false},
    {26, "DISBAND", false},  {27, "NAME", false},     {28, "EXAMINE", false},  {29, "NEXT", false},
    {30, "EXIT", false},     {31, "SAVE", false},     {32, "LOAD", false},     {33, "BATTLES", false},
    {34, "PREV", false},     {37, "SHIP INFO", false}, {38, "PURCHASE", false}, {39, "NEXT", false},
    {40, "FAST/GO", false},  {41, "PREV", false},     {42, "REPLACE", false},  {43, "ELITE", false},
    {44, "UPGRADE", false},  {46, "UNDO", false},     {47, "WARS", false},     {49, "PLANETS", false},
    {51, "LAND", false},     {52, "EXPLORE", false},  {54, "STATS", false},    {55, "UP", false},
    {56, "DOWN", false},     {57, "DIPLOMACY", false}, {58, "PLANET", false},  {60, "UNITS", false},
    {62, "NO/OFF", false},   {63, "YES/ON", false},   {67, "OPTIONS", true},   {69, "AIR/GND", true},
    {77, "SUPPLY", true},    {84, "REPLACE", true},   {85, "ELITE", true},     {86, "UPGRADE", true},
    {87, "REPAIR", true},    {89, "NAME", true},      {104, "REPLACE", true},  {105, "ELITE", true},
    {106, "UPGRADE", true},  {113, "LAND", true},     {114, "PLANET", true},   {119, "DIPLOMACY", true},
};

Frame tacscr_frame(int n) {
  if (n == 0) return background();
  if (n == 3) return pressed_frame();
  if (n == 4) return face(nullptr, false);
  if (n == 1) return face("SAVE", false);  // the quick-save face's twin
  for (const FaceLabel& f : kFaces)
    if (f.shape == n) return face(f.label, f.greyed);
  return face(nullptr, true);
}

bool write_map_screen_shapes(const Output& out) {
  std::vector<Frame> shapes;
  for (int i = 0; i < kTacscrShapes; ++i) shapes.push_back(tacscr_frame(i));
  return out.write("shapes\\tacscr.shp", build_shape_file(shapes));
}

Register reg{"map screen", 33, &write_map_screen_shapes};

}  // namespace
}  // namespace mkdata
