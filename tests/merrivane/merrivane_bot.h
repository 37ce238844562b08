// A player for Merrivane's levels that sees the maze only through the
// board's queries (cell flags, moves, falls, digs, hide spots, items left,
// the guards' own route search) and acts only through the keys a player
// presses: the arrows held down and let go, the two device buttons to dig.
// After every move it plans again: it expects each guard to walk, at its
// pace, to the waypoint the board's route search gives it (asked as the
// guard asks it: the path search, the route spot, the way up or down),
// deciding again there with the runner where it is then, and as a bound
// along any shortest way besides; it takes the nearest gem (then the
// revealed exit) along a way the guards reach only later and that leaves it
// a way on from there; a chaser coming along its floor gets a hole dug in
// its way; with no such way it hides on the spot it stands on, makes for
// one that never refuses, or takes the move (or the dig, or standing) the
// guards are expected to let alone longest. Whatever it chose (but hiding)
// is checked by a look ahead over its sequences of moves, with the guards
// stepped on by their route search and the runner taken to linger a little
// in every cell it leaves (a first move onto a walking guard's head or
// through a hole seen open long enough to refill counts as touched): a
// first move a guard is expected to touch within a few steps gives way to
// the sequence that outlasts the look and leaves the most slack, the one
// coming nearest a gem first; a fall through a hole that may refill on the
// runner gives way to any sequence that outlasts those few steps. A guard seen to die is
// taken to stay away for a while before its gate lets it out again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CMerrivaneLevel;
class CRunner;

namespace merrivane_bot {

// What the bot may do from a cell: hold a direction or dig to one side.
enum class Action { None, Up, Right, Down, Left, DigLeft, DigRight, Hide };

struct Edge {
  Action action;
  int to;     // the cell the runner comes to rest in
  int steps;  // in runner steps
  int via;    // the cell stepped into first (to itself when no fall follows)
};

// The moves from a cell as the board answers them now: steps (and the fall
// or drop that follows them) and, with digs, a dig through the brick beside
// and below that the runner then falls through. A fall that ends in an open
// hole (a trap until it refills) or in a brick is left out.
// With traps, the falls into them are kept (the way a chaser goes).
std::vector<Edge> Moves(CMerrivaneLevel* board, int cell, bool digs, bool traps = false);

// The board as text, one line a row: the runner R, guards G (g in a hole),
// gems $, open holes o, bricks =, blocks #, ladders H, ropes -, hide spots h.
std::string Picture(CMerrivaneLevel* board, int runnerCell);

class Bot {
 public:
  // Every tick while the level runs: looks and, at a cell's centre or when
  // standing, decides and presses keys.
  void Tick();
  // Lets go of every key held.
  void Release();

  // The last decision, for a failure's message.
  const std::string& LastNote() const { return note; }
  int Digs() const { return digs; }
  int Hides() const { return hides; }

 private:
  void Decide(int cell);
  void Hold(Action a);
  // The enemies' steps to every cell (a large number when none gets there).
  std::vector<int> EnemyDistances(CMerrivaneLevel* board) const;
  // A hole dug for a chaser coming along the runner's floor: the dig.
  bool TrapChaser(CMerrivaneLevel* board, int cell, const std::vector<int>& enemy, Action* dig);

  UINT held = 0;            // the arrow key held, 0 none
  Action heldAction = Action::None;
  int decidedAt = -1;        // the cell of the last decision
  DWORD decidedTime = 0;     // its virtual time
  int seenOnBoard = 0;       // the chasers on the board at the last tick
  DWORD vanishedAt = 0;      // when one of them last went, 0 none gone
  std::vector<DWORD> holeOpened;  // by cell: when its hole was seen open, 0 none
  std::string note;
  int digs = 0;
  int hides = 0;
};

}  // namespace merrivane_bot
