/*
 * Builds the player's help as one HTML string, with no input, no file read and no state, so each
 * call returns the same text. The whole page is a single raw literal, handed over exactly as
 * typed, from the opening html tag to the newline after the closing one. Its figures are prose and
 * not values taken from constants, so a rule changed in the game leaves the page as it was until
 * the text is edited too.
 */
#include "nubrane_rules.h"

namespace nubrane_content {

// The figures have to agree with the game and with one another. The 30 units of a full water gauge
// are kWaterPerFill in nubrane_levels.h; by the text's fractions that gauge is yellow from 14
// units down, red from 7, and the warning sounds from 5. The 3 starting lives and the 2 in reserve
// describe the same state, because the reserve leaves out the life being played. Changing one such
// number means looking for the others that follow from it.
std::string RulesPage() {
  // The literal ends at the first closing parenthesis directly followed by a double quote, so the
  // page must not contain that pair; the quotes around the table's border value are fine.
  // Backslashes would appear as typed, and percent signs need no doubling because nothing formats
  // the text. HTML rules still hold: a less-than sign or an ampersand meant as text needs its
  // entity. The text is plain ASCII and the head names no character set, so an accented letter
  // would depend on the encoding the viewer assumes.
  return R"(<html>
<head><title>Nubrane</title></head>
<body>
<h1>Nubrane</h1>
<p>The office is on fire. Put out every burning desk, file cabinet and waste
basket, and every flame that roams the floor, before the fire gets the better
of you.</p>

<h2>Walking</h2>
<p>Tap the floor and the fire fighter walks there, finding his own way around
walls and furniture. Hold the stylus down and he follows it. A tap on a wall
takes him to the free cell beside it, when there is one.</p>

<h2>Spraying</h2>
<p>Tap a flame or a burning piece of furniture: the fire fighter walks within
reach (about two cells, in a straight line or on an exact diagonal) and sprays
it. Every spray costs one unit of water. The jet puts out every roaming flame
it touches on its way, but furniture goes out only when it is the piece you
tapped.</p>

<h2>The gauges</h2>
<p>The left gauge shows your water (30 units when full), the right one your
health. A gauge turns yellow below one half and red below one quarter; below
one fifth a warning sounds. Every flame that touches the fire fighter costs one
point of health.</p>

<h2>Pickups</h2>
<ul>
<li><b>Extinguisher</b>: fills the water again. It is left where it stands
while your water is full.</li>
<li><b>Medikit</b>: brings your health back to full. It too waits while your
health is full.</li>
<li><b>Automatic spray</b>: for about thirty seconds the fire fighter sprays
every flame within reach by himself. An icon at the lower left shows it and
blinks before it runs out.</li>
</ul>

<h2>The water cooler</h2>
<p>Walk into a water cooler and it spills. Flames that reach the puddle go
out, eleven of them at most; the puddle shrinks with each one.</p>

<h2>How fire spreads</h2>
<p>Burning furniture starts with small flames and grows big after a while.
Once big it keeps letting roaming flames loose, which head for the furniture
and the fire fighter they can see along a row or a column and set light to
what they reach. At most fifteen things burn at once. The arrows at the lower
right point to fires outside the screen.</p>

<h2>Points and lives</h2>
<ul>
<li>A roaming flame put out: 50 points.</li>
<li>Burning furniture put out: 100 points.</li>
<li>A level cleared (nothing burns, no flame is left): 1000 points.</li>
</ul>
<p>You start with 3 lives and can hold 10; every 25000 points give one more.
When your health runs out you lose a life and play the level again. Two
players take turns. After the last level the levels start again from the
first.</p>

<h2>The bar at the top</h2>
<p>From the left: a heart (it does nothing in this game), your lives in
reserve (the lives left besides the one you are playing: 2 at the start),
your score, the menu button (three lines) and the pause button (two
bars).</p>

<h2>Pause</h2>
<p>Tap the pause button and the game stops with PAUSED on the screen; tap
the screen to go on. The game also stops while its window is in the
background, and goes on when you come back to it.</p>

<h2>The menu</h2>
<p>The menu button (or Escape) stops the game and opens the menu. The first
game starts at once; the same menu comes before each new game after it.</p>
<ul>
<li><b>1P</b> and <b>2P</b> (the figures): a new game for one player, or for
two taking turns, at once.</li>
<li><b>EASY</b>, <b>NORMAL</b>, <b>HARD</b>: the difficulty of the next game
(see below).</li>
<li><b>The three wheels</b>: a level code; tap a wheel to turn its digit.</li>
<li><b>?</b> and <b>!</b>: try the wheels as a secret combination; a few of
them give the player one more life.</li>
<li><b>SCORES</b>: the table of the five best scores; <b>RESET</b> empties
it after a question.</li>
<li><b>SOUND</b>: sound effects on or off.</li>
<li><b>END</b>: ends the game after a question (YES or NO).</li>
<li><b>RESUME</b> (while a game is on): back to the game.</li>
<li><b>PLAY</b>: starts a new game with what the menu shows. In the menu
before a game Return and Escape do the same; in the menu of a game that is
on, they go back to it.</li>
</ul>

<h2>Level codes</h2>
<p>After each level you clear, the bonus count shows a three-digit code: the
code of the level you reach. Note it; set it on the menu's wheels before a
new game, and that game starts at that level. With the wheels at 000 a new
game starts at the first level.</p>

<h2>The best scores</h2>
<p>When a game ends with one of the five best scores, type your name (up to
19 letters) and press Return or tap OK; the table follows.</p>

<h2>Keys</h2>
<ul>
<li>The stylus (the mouse in a window) does everything in play.</li>
<li>Escape: the menu. Space: skips the pictures between levels. Return: OK
in the menu and the name entry.</li>
<li>F3: one more life; F4: the water refilled; F5: the health refilled; F6:
the automatic spray (helpers for trying a level).</li>
<li>In a window, F1 shows this page, as the device's Start menu does with
Help.</li>
</ul>

<h2>Difficulty</h2>
<table border="1">
<tr><th></th><th>Easy</th><th>Normal</th><th>Hard</th></tr>
<tr><td>Health</td><td>7</td><td>6</td><td>5</td></tr>
<tr><td>Furniture burning at the start</td><td>4</td><td>7</td><td>10</td></tr>
<tr><td>Chance that each starts big</td><td>15 %</td><td>30 %</td><td>45 %</td></tr>
<tr><td>Time for a fire to grow</td><td>10 s</td><td>9 s</td><td>8 s</td></tr>
</table>
</body>
</html>
)";
}

}  // namespace nubrane_content
