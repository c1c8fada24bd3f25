// "shapes\ebattle.txt" and "shapes\gbattle.txt": the orders of the 24
// battles. After one comment line, each battle is nine fields closed by a
// '#' line: heading; the first side's situation and goal; the second side's
// situation and goal; the first side's closing word and note; the second
// side's closing word and note. The German file uses the game's code page.
#include <cstdio>
#include <string>

#include "base/codepage.h"
#include "base/game_text.h"
#include "tools/builder/mkdata.h"
#include "world/scenarios.h"

namespace mkdata {
namespace {

// The same line goes into both sides' orders, so each story is read by either side. The members
// point at string literals, so nothing here owns memory.
struct Story {
  const char* english;
  const char* german;
};

// One line of background per battle.
const Story kStories[kNumScenarios] = {
    {"A quiet border system is the place to learn how a fleet is handled.",
     "Ein ruhiges Grenzsystem ist der Ort, an dem man die Führung einer Flotte lernt."},
    {"Both sides have sworn to hold this system whatever it costs.",
     "Beide Seiten haben geschworen, dieses System um jeden Preis zu halten."},
    {"Three trade lanes meet here, and whoever holds the junction holds the region.",
     "Drei Handelswege treffen sich hier; wer die Kreuzung hält, hält die Region."},
    {"A jump point pays its keeper in tolls. Two fleets want to collect.",
     "Ein Sprungpunkt bringt seinem Besitzer Zölle ein. Zwei Flotten wollen sie kassieren."},
    {"The richest mining worlds of the sector lie open to the first taker.",
     "Die reichsten Bergbauwelten des Sektors stehen dem ersten offen, der zugreift."},
    {"A narrow bulge of held space juts into the enemy's lines.",
     "Ein schmaler Vorsprung eigener Gebiete ragt in die feindlichen Linien."},
    {"A small task force must strike a much stronger enemy before it gathers.",
     "Ein kleiner Verband muss einen viel stärkeren Feind treffen, bevor er sich sammelt."},
    {"Two battle fleets meet in open space, far from any help.",
     "Zwei Schlachtflotten treffen sich im freien Raum, fern von jeder Hilfe."},
    {"The enemy is at the gates of the home worlds.",
     "Der Feind steht vor den Toren der Heimatwelten."},
    {"A whole people is on the move and needs new worlds to settle.",
     "Ein ganzes Volk ist unterwegs und braucht neue Welten."},
    {"Supplies are short, the colonies restless, and the enemy knows it.",
     "Der Nachschub ist knapp, die Kolonien sind unruhig, und der Feind weiß es."},
    {"The last great battle of a long war is about to be fought.",
     "Die letzte große Schlacht eines langen Krieges steht bevor."},
    {"Old allies have fallen out over the worlds they once shared.",
     "Alte Verbündete haben sich über die Welten zerstritten, die sie einst teilten."},
    {"A maze of nebulae hides the way to the enemy's worlds.",
     "Ein Labyrinth aus Nebeln verbirgt den Weg zu den Welten des Feindes."},
    {"Admiral Brandt's old station lies abandoned between two frontiers.",
     "Die alte Station von Admiral Brandt liegt verlassen zwischen zwei Grenzen."},
    {"The Castell worlds declared for neither side, and now both come calling.",
     "Die Castell-Welten haben sich für keine Seite erklaert, nun kommen beide."},
    {"The Dorval reach is thinly held and hard to supply.",
     "Das Dorval-Gebiet ist dünn besetzt und schwer zu versorgen."},
    {"At the Ellery cluster both sides field their newest ships.",
     "Im Ellery-Haufen setzen beide Seiten ihre neuesten Schiffe ein."},
    {"Fenwick's colonies have built a fleet of their own.",
     "Die Kolonien von Fenwick haben eine eigene Flotte gebaut."},
    {"The Garrow passage is the only safe road through the storms.",
     "Die Garrow-Passage ist der einzige sichere Weg durch die Stürme."},
    {"Hollis is rich, crowded and worth any price.",
     "Hollis ist reich, dicht besiedelt und jeden Preis wert."},
    {"The Iverson fortresses have never fallen.",
     "Die Festungen von Iverson sind nie gefallen."},
    {"A raid on the Jarrett depots could end the war early.",
     "Ein Überfall auf die Jarrett-Depots könnte den Krieg frueh beenden."},
    {"The Kessler worlds are the prize that both empires were built for.",
     "Die Kessler-Welten sind der Preis, für den beide Reiche gebaut wurden."},
};

// The orders' intelligence and advice, the same for every battle: the enemy
// race and the turn limit are filled in. Long enough that the orders scroll
// on the battle selection and the briefing.
const char* const kIntelligence[2] = {
    " Intelligence: the %s hold the inner planets with garrisons in every city. Their fleet was last seen"
    " near the jump lanes, and more ships may come. Their commanders are patient; do not expect them to"
    " attack piecemeal. Scout before you commit your transports: a landing against a strong garrison is a"
    " landing lost. Escort every transport, keep a tender with the fleet so that no ship runs out of fuel,"
    " and spend your resource points where the fighting is. Cities you take pay you each turn; cities you"
    " lose pay the enemy. You have %d turns.",
    " Aufklärung: die %s halten die inneren Planeten mit Besatzungen in jeder Stadt. Ihre Flotte wurde"
    " zuletzt nahe den Sprungwegen gesehen, und weitere Schiffe können folgen. Ihre Kommandanten sind"
    " geduldig; erwartet keine vereinzelten Angriffe. Klärt auf, bevor ihr eure Transporter einsetzt: eine"
    " Landung gegen eine starke Besatzung ist eine verlorene Landung. Geleitet jeden Transporter, haltet"
    " einen Tender bei der Flotte, damit keinem Schiff der Treibstoff ausgeht, und gebt eure Ressourcen dort"
    " aus, wo gekämpft wird. Eroberte Städte zahlen euch jede Runde; verlorene Städte zahlen dem Feind. Ihr"
    " habt %d Runden.",
};

// Closes one field: "Give up no planet." becomes that line followed by a line holding only '#'. An
// empty text would still get its '#' line, which keeps the number of fields right. A field may
// span several lines, as a situation does, but none of them may be a lone '#', or the field would
// end there.
std::string field(const std::string& text) { return text + "\n#\n"; }

// A side's situation: the battle's story and the intelligence on the enemy.
std::string situation(const char* side, const char* enemy, const char* story, int turns, bool german) {
  // The longer, German format has fewer than 800 bytes before the race name and the number go in.
  // snprintf silently cuts whatever passes 1023 bytes, so much longer advice needs a larger
  // buffer.
  char intel[1024];
  // One call fills either language, so both formats must take the race first and the number
  // second.
  std::snprintf(intel, sizeof intel, kIntelligence[german ? 1 : 0], enemy, turns);
  // The intelligence begins with a space because it carries on the story's line. A situation is
  // therefore two lines: the address, then story and intelligence together.
  return std::string(german ? "An die " : "To the ") + side + ":\n" + story + intel;
}

// Appends the nine fields of battle i in a fixed order. No field carries a label, so only its
// position tells what it is, and adding, dropping or moving one shifts those after it.
std::string battle_text(int i, bool german) {
  const scenario_info& s = scenario_table[i];
  const char* first = race_plurals[s.first_race];
  const char* second = race_plurals[s.second_race];
  // The index serves scenario_table and kStories alike, so both must list the battles in the same
  // order. kStories takes its size from kNumScenarios: a scenario added without a story would
  // still compile, leaving null pointers that situation() cannot append.
  const char* story = german ? kStories[i].german : kStories[i].english;
  char buf[512];
  std::string out;
  out += field(s.title);
  // First side: situation (kept line by line), goal.
  out += field(situation(first, second, story, s.turn_limit, german));
  // The first side's goal names the second race. buf is filled again for the other goal, which
  // works because field() copies the text before then.
  std::snprintf(buf, sizeof buf,
                german ? "Erobert die Planeten der %s innerhalb von %d Runden. Haltet, was ihr erobert: ein "
                         "Planet, den der Feind zurückholt, zählt am Ende nichts."
                       : "Take the planets of the %s within %d turns. Hold what you take: a planet the enemy "
                         "retakes counts for nothing when the last turn ends.",
                second, s.turn_limit);
  out += field(buf);
  // Second side.
  out += field(situation(second, first, story, s.turn_limit, german));
  // The German sentence puts the number before the race, the English one the race before the
  // number. Arguments are matched to the format by position, so each language needs its own call.
  // With a limit of 20, the German begins "Haltet eure Planeten 20 Runden lang".
  if (german)
    std::snprintf(buf, sizeof buf,
                  "Haltet eure Planeten %d Runden lang gegen die %s. Jede verlorene Stadt stärkt den Feind.",
                  s.turn_limit, first);
  else
    std::snprintf(buf, sizeof buf, "Hold your planets against the %s for %d turns. Every city lost makes the "
                  "enemy stronger.", first, s.turn_limit);
  out += field(buf);
  // Closing words and notes.
  out += field(german ? "Viel Glück, Kommandant. Meldet euch, wenn das System uns gehört."
                      : "Good luck, commander. Report when the system is ours.");
  out += field(german ? "Hinweis: Technikstufe zu Beginn wie angegeben." : "Note: starting tech level as given.");
  out += field(german ? "Gebt keinen Planeten auf." : "Give up no planet.");
  out += field(german ? "Hinweis: Verstärkung ist nicht zu erwarten." : "Note: expect no reinforcements.");
  return out;
}

bool write_file(const Output& out, int language, const char* path) {
  // battle_text() reads race_plurals and scenario_table, so the language is selected and the table
  // built before the loop starts.
  select_game_text(language);
  build_scenario_table();
  // This line ends in a plain newline and does not go through field(), because it stands before
  // the first battle and is not one of the nine fields.
  std::string text = language == 1 ? "Befehle der Schlachten\n" : "Battle orders\n";
  for (int i = 0; i < kNumScenarios; ++i) text += battle_text(i, language == 1);
  // Goes back to language 0 and rebuilds the table, so that whatever runs next does not find
  // German selected. It comes before the write, so the state is restored even when writing fails.
  select_game_text(0);
  build_scenario_table();
  // Written in the game's code page, like every game text.
  return out.write_text(path, kv::utf8_to_codepage(text));
}

bool write_briefings(const Output& out) {
  // The German file is tried only once the English one is written, and a failure of either makes
  // the whole writer return false.
  return write_file(out, 0, "shapes\\ebattle.txt") && write_file(out, 1, "shapes\\gbattle.txt");
}

// The constructor adds this writer to the list during static initialisation, so nothing has to
// call it by name. Order 12 places it after the city names at 11 and before the sound effects at
// 30.
Register reg{"briefings", 12, &write_briefings};

}  // namespace
}  // namespace mkdata
