/*
 * Supplies the help page as one fixed HTML text. Nothing in it is computed from the running game,
 * so each figure is a copy of a rule that lives in code and has to be changed by hand along with
 * it.
 */
#include "dravolet_rules.h"

namespace dravolet_content {

// The count of open houses restates CDravoletController::DeliveriesNeeded, the seconds per row
// restate TimeLimit, and the time bonus with its steps of 5 restates TimeBonus. A map of 40 rows,
// for example, gives 80, 70 or 60 seconds by difficulty, on this page as in the code.
std::string RulesPage() {
  // A raw string literal: quotes and line breaks reach the page exactly as typed, and a backslash
  // would not start an escape. The text starts directly after the opening parenthesis, so no blank
  // line precedes the html tag. It ends at the first closing parenthesis followed by a double
  // quote, so that pair must not occur within the page.
  return R"(<html>
<head><title>Dravolet</title></head>
<body>
<h1>Dravolet</h1>
<p>A minibus drops travellers off at the bottom of a busy town. Guide each one,
a square at a time, across the roads and footpaths to the house with the
flashing marker in its own colour, before the time runs out.</p>

<h2>The goal</h2>
<p>One, two or three houses are open in a level: one in levels 1 to 10, two in
levels 11 to 20, three from level 21 on. The minibus brings one traveller for
each open house, one after another; a traveller can only enter the house of
its own colour. When every open house has its traveller, the level is won.
After the last level the levels start again from the first.</p>

<h2>Keys and stylus</h2>
<ul>
<li>The direction keys move the traveller one square up, down, left or right.
A key pressed while it is still walking is carried out when the step ends; a
second one replaces the first.</li>
<li>Tap a square of the map and the traveller takes one step towards it (the
larger distance first, up or down when both are the same); keep tapping to
walk on. A tap on the strip at the top of the screen does nothing.</li>
<li>The map scrolls after the traveller.</li>
<li>Escape opens the pause menu.</li>
</ul>

<h2>Hazards</h2>
<p>Cars, lorries, taxis and motorbikes drive along the roads, walkers pace up
and down the lawns and footpaths, and more walkers cross from pavement to
pavement along the footpaths. Any contact with one of them costs a life, and
the level starts again with the next traveller who has not arrived yet. Trees,
water, walls and the houses block the way; grass is slow to walk on.</p>

<h2>The time limit</h2>
<p>Each traveller has the time shown at the top of the screen, counting down
in seconds from when the level's panel has gone: two seconds for every row of
the map at the easy level, 1.75 at the middle and 1.5 at the hard one. When
it reaches 0 a life is lost.</p>

<h2>Giving up</h2>
<p>Tap the white flag (or the time beside it) at the top of the screen to give
up the traveller: after you confirm, it costs a life, as being hit does.</p>

<h2>Points and lives</h2>
<ul>
<li>20 points for every row the traveller reaches that is higher than its best
so far.</li>
<li>750 points for every traveller that arrives at its house.</li>
<li>A time bonus of up to 1000 points for every arrival: the share of the time
left, in steps of 5.</li>
<li>1000 points after every won level.</li>
<li>You start with 5 lives and win one more every 25000 points, up to 10.</li>
</ul>

<h2>The levels</h2>
<p>The first levels are a short stretch of town with a few slow roads. Each
level is taller than the one before and has more and faster traffic; from
level 3 on there are lawns and footpaths with walkers on them, and in some
levels the minibus itself has to stop on a busy road. At the easy difficulty
the traffic is slower, at the hard one the walkers come more often.</p>

<p>Two players take turns, each with their own traveller, level and lives.</p>
</body>
</html>
)";
}

}  // namespace dravolet_content
