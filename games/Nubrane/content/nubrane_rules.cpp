#include "nubrane_rules.h"

namespace nubrane_content {

std::string RulesPage() {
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
