/*
 * Supplies the game's help page as one fixed block of HTML, which the content generator receives
 * as a function next to the picture and sound builders. Nothing is filled in at run time: the
 * points, limits and skill descriptions are plain prose, tied to no constant, so a change of the
 * game's rules has to be repeated here by hand.
 */
#include "olsmere_rules.h"

namespace olsmere_content {

// The raw literal takes quotes and line breaks as they stand, so the page needs no escapes. It
// ends at the first closing parenthesis directly followed by a double quote; text with that pair
// would cut the page short and needs a delimiter on the literal. The page starts right at the
// opening parenthesis, so no blank line precedes the html tag. The skills are listed in the order
// of kSkillNames in olsmere_levels.cpp.
std::string RulesPage() {
  return R"(<html>
<head><title>Olsmere</title></head>
<body>
<h1>Olsmere</h1>
<p>A building of stone, brick and steel, an entrance door and an exit.
Workers come out of the door one after another and walk on their own: they
climb small steps, turn at walls, fall, ride elevators, and are saved when
they reach the exit. Guide every worker of the level to the exit before the
time runs out.</p>

<h2>The goal</h2>
<p>The counter on the right of the tool bar shows how many workers are
saved, the one beside it how many still wait behind the door. A worker that
is lost (a fall too deep, a trap, a drop below the building) comes out of
the door again, so a level is won only when as many workers are saved as it
has. The clock in the top left corner counts the seconds left.</p>

<h2>Skills</h2>
<p>Tap a skill in the tool bar, then tap a worker to give it that skill.
Each level gives only a few of each; the number above a button shows how
many are left. The stop button selects no skill, so that a tap only drags
the view.</p>
<ul>
<li>Build: the worker lays a staircase of bricks, step by step upward in the
direction it faces, until it meets a wall.</li>
<li>Dig down: the worker digs straight down through brick and earth until it
breaks through. Stone and steel cannot be dug.</li>
<li>Dig across: the worker digs a tunnel ahead of it.</li>
<li>Dismiss: the worker leaves the level at once; it comes out of the door
again later.</li>
<li>Block: the worker stands still and every other worker turns round at
it.</li>
<li>Float: the worker sinks slowly in every fall that would be too deep and
lands safely.</li>
</ul>
<p>A second tap with the same skill on a worker that builds, digs or blocks
ends what it does after a moment, and it walks back the way it came. A worker
that falls more than three tiles without floating does not get up again.</p>

<h2>The tool bar</h2>
<p>The six skill buttons with their counts, the stop button, the fast
forward button (the workers move much faster while it is checked; the clock
keeps real time), the waiting workers and the saved workers. Drag the view
with the stylus to look round the building. Tap the white flag in the top
left corner to give the level up: it costs a life.</p>

<h2>Traps and elevators</h2>
<p>Some tiles hold traps that catch a worker walking past them; a spring
trap fires once a level, the others again and again. A coin gives bonus
points to the first worker to walk past it. An elevator waits at its floor
for a few seconds, takes up to six workers aboard, rides to its stop and
lets them out there; tap it to send it off at once.</p>

<h2>Points</h2>
<ul>
<li>A saved worker: 3000 points shared by the workers of the level.</li>
<li>A coin: 500 points.</li>
<li>At the end of a won level: 1000 points less 100 for every worker lost,
at least 100.</li>
</ul>
<p>Every 25000 points give an extra life.</p>
</body>
</html>
)";
}

}  // namespace olsmere_content
