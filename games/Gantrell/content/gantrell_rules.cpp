/*
 * Supplies the game's help page as one fixed HTML text, which the content generator receives as a
 * function beside the picture and sound builders. Nothing is filled in at run time, so figures and
 * letters here have to be kept in step with the game by hand.
 */
#include "gantrell_rules.h"

namespace gantrell_content {

// The nine capsule letters match those BuildPictures draws, and the one, two and three hits match
// its number of images per brick; a change there needs one here.
std::string RulesPage() {
  // A raw string: line breaks and quotes go out as written, a comment inside would become page
  // text, and a closing parenthesis followed by a quote would end it.
  return R"(<html>
<head><title>Gantrell</title></head>
<body>
<h1>Gantrell</h1>
<p>Steer the paddle along the bottom of the walled field and keep the ball in
play: it breaks the wall of bricks above. A level is won when every brick is
broken, and lost when the last ball falls past the paddle.</p>

<h2>Stylus and keys</h2>
<p>Move the stylus left and right to steer the paddle; tap to launch a ball
that rests on it or to fire the laser. With the keys, left and right steer;
device button A launches and fires as a tap does; device button B and device
button Start fire the laser too and, with a served ball waiting on the
paddle, move the serve to the paddle's other side. In a window, button A is
Keypad 1 or Insert, button B is Keypad 2 or Page Up and button Start is
Keypad Enter or Tab.</p>

<h2>Bricks</h2>
<ul>
<li>Plain bricks break at the first hit; silver bricks take two hits and
gold bricks three, cracking a little more at each.</li>
<li>Metal blocks never break: the ball bounces off them. The bell block
rings when the ball strikes it.</li>
</ul>

<h2>Capsules</h2>
<p>Some bricks drop a capsule when they break; catch it with the paddle. A
letter on it tells what it does:</p>
<ul>
<li>L: a large paddle. S: a small paddle.</li>
<li>B: the ball splits into three.</li>
<li>T: the ball goes through bricks for a while.</li>
<li>W: the ball slows down; F: it speeds up.</li>
<li>M: the paddle steers mirrored for a while.</li>
<li>C: the paddle catches the ball.</li>
<li>Z: the paddle fires lasers that break bricks.</li>
</ul>

<h2>Points</h2>
<ul>
<li>Every hit on a brick: 20 points.</li>
<li>A capsule caught: 100 points.</li>
<li>A level won: 1000 points.</li>
</ul>

<h2>Lives</h2>
<p>You start with five lives and may hold at most ten. Losing the last ball
in play costs a life; every 25000 points give an extra life.</p>
</body>
</html>
)";
}

}  // namespace gantrell_content
