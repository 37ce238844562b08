// A player of Gantrell that plays the way a person with a stylus would: it
// watches the balls, the paddle and the board (queries only) and gives its
// input through the headless backend's stylus. A ball waiting on the paddle
// is served by a tap; while balls fly, the stylus is held down on the paddle
// line and moved to where the lowest falling ball will meet that line (the
// side walls folded in), set off from it so that the ball goes back at the
// angle whose path (bounces off the top, the walls and fixed blocks followed
// without their random part, at most three) meets a brick still standing
// soonest; when no angle does, the one toward the lowest brick standing. A serve-only player taps to serve
// and never moves the paddle. It writes no game state and calls no handler
// of the game.
//
// Its input goes to the headless backend at once, or, given a sink, to the
// sink as a script line's action ("down X Y", "move X Y", "up X Y"): a
// writer makes it a line of its script.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace gantrell_bot {

class Bot {
 public:
  explicit Bot(bool serveOnly = false) : serveOnly(serveOnly) {}

  // Looks at the field and gives the input it wants now; the caller then
  // runs the virtual clock on (a few milliseconds) so that it is taken.
  void Tick();
  // The stylus is lifted (when down) without a serve in mind: before the
  // caller gives input of its own.
  void Lift();

  void SetCatchCapsules(bool on) { catchCapsules = on; }
  // The paddle kept away from the balls (every ball missed).
  void SetAvoid(bool on) { avoid = on; }

  // Every action given from now on goes to sink instead of the backend.
  void SetSink(std::function<void(const std::string&)> sink) { this->sink = std::move(sink); }

  int Serves() const { return serves; }
  int Moves() const { return moves; }
  bool IsDown() const { return down; }

  // The screen point of a field point.
  static POINT ScreenPoint(int x, int y);
  // Where the ball at (x, y) with this angle (tenths of a degree, 0 right,
  // 900 up) crosses the line y = lineY, the walls at left and right folded
  // in; only for a ball that falls (angle above 1800).
  static int MeetingX(int x, int y, int angle, int lineY, int left, int right);
  // The paddle centre that sends a ball meeting the line at ballX into a
  // brick still standing, the surest path first; FALSE when no angle the
  // paddle gives does.
  static bool PaddleXForDirectHit(int ballX, int lineY, int halfWidth, int* paddleX);
  // The paddle centre that sends a ball meeting the line at ballX off at an
  // angle as near to the one toward (tx, ty) as the paddle can give, from
  // the point (ballX, lineY); halfWidth is the paddle's.
  static int AimedPaddleX(int ballX, int lineY, int tx, int ty, int halfWidth);

 private:
  void Give(const char* verb, int x, int y);

  // The paddle centre for now while play goes on normally.
  int PlayTarget();
  int AvoidTarget() const;

  bool serveOnly;
  bool catchCapsules = false, avoid = false;
  bool down = false;
  int lastX = 0;
  int serves = 0, moves = 0;
  // The last meeting point worked out, and the paddle centre chosen for it.
  int aimedMeet = 1 << 30, aimedAngle = -1, aimedX = 0;
  DWORD nextServe = 0;
  std::function<void(const std::string&)> sink;
};

}  // namespace gantrell_bot
