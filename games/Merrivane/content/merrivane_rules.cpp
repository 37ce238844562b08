/*
 * Hands out the player's help page as one fixed HTML text: the aim of the game, the keys, the
 * guards, the bonuses, the points and the mazes. Nothing in it is computed or filled in, so it
 * depends on no game state and can be asked for at any time.
 */
#include "merrivane_rules.h"

namespace merrivane_content {

// Builds a fresh string from the literal on every call, so the caller owns its copy. The figures
// in the text (3 lives, 25000 points, 1500 down to 250 for time) are typed by hand: a change to
// the scoring or the keys must be repeated here.
std::string RulesPage() {
  // The raw literal keeps quotes and line breaks as typed and ends at the first closing
  // parenthesis followed by a double quote, so that pair must not occur in the page. The page
  // names no character set; plain ASCII keeps it readable under any.
  return R"(<html>
<head><title>Merrivane</title></head>
<body>
<h1>Merrivane</h1>
<p>A maze of brick floors, ladders and ropes holds a handful of gems. Run,
climb and swing through it, pick up every gem and leave by the ladder that
appears once the last one is taken, before the time runs out and before the
guards catch you.</p>

<h2>The goal</h2>
<p>Take every gem of the level. When the last one is yours, hidden ladders
and ropes appear and an exit sign flashes: climb out through the top row of
the maze to finish the level. After the last maze the mazes start again from
the first.</p>

<h2>Keys</h2>
<ul>
<li>Left and right run along a floor or hand over hand along a rope.</li>
<li>Up and down climb a ladder; down lets go of a rope. Up in front of a
doorway slips inside it to hide for a while, where the guards cannot reach
you; some doorways are stuck and refuse now and then.</li>
<li>Device button A digs a hole into the brick floor to your left, device
button B to your right; in a window, button A is Keypad 1 or Insert and
button B is Keypad 2 or Page Up. A hole fills up again after a few seconds,
and whoever is still inside is lost.</li>
<li>Escape opens the pause menu. Tap the white flag (or the time beside it)
to give the level up: it costs a life.</li>
</ul>

<h2>The guards</h2>
<p>Guards come out of their portals when the level starts and hunt you along
floors, ladders and ropes. A guard who walks over a gem carries it off and
blinks while it holds it; later guards throw the gems they carry. A guard that
falls into a hole is stuck for a moment and climbs out; if the hole fills up
first, the guard is lost and comes back through a portal. Touching a guard
costs a life.</p>

<h2>Bonuses</h2>
<p>Now and then a coin or a lightning bolt appears on the maze for ten
seconds: the coin is worth 200 points, the bolt makes you faster for a
while.</p>

<h2>Points and lives</h2>
<ul>
<li>1500 points for the gems of a level, shared out over its gems.</li>
<li>50 points for a guard that falls into a hole, 100 for a guard lost in
one.</li>
<li>200 points for the coin.</li>
<li>A time bonus at the end of a level: 1500 points with three quarters of
the time left, down to 250 with a twentieth of it.</li>
<li>You start with 3 lives and win one more every 25000 points, up to 10.</li>
</ul>

<h2>The mazes</h2>
<p>The first maze has no guards at all. Each maze after it is larger in
what it asks: more guards, floors that must be dug through, doorways that
refuse, gems out of the way. At the easy difficulty the guards are slow and
the time is long; at the hard one they are as fast as you.</p>

<p>Two players take turns, each with their own maze, lives and score.</p>
</body>
</html>
)";
}

}  // namespace merrivane_content
