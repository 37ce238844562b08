// CActor: a moving figure of the maze, the common base of the runner and the
// enemies. It moves cell by cell: every move is one animation script that
// shows a run of images while a movement record carries the sprite by a
// computed distance, and every script ends with a callback (ActorAnimCallback
// with an enumACTOREVENT code) that tells the figure what to do next.
//
// The user's input and the enemies' decisions enter through InputStep, which
// maps an input command (the eight directions, the two dig buttons, the stop)
// to a walk, climb, rope move, fall, crouch or dig. The display hook finds the
// cell the figure is in, reports standing on an item and starts falls.
//
// Scripts. The 23 animations are shared lists of record pointers. Records
// that differ per figure (the speed, the four moves, the offset and the
// facing) are templates in gActorTemplates; BuildScripts copies each list
// into the figure's own CScriptArray and points it at the figure's copies of
// those records instead, so that each figure's moves and facing are its own.
// Every other record (frames, waits, callbacks, notifications, loops) stays
// shared and is never written; so does the facing record of the hide and
// come-out animations, which always show the images unmirrored. Images are
// positions in the figure's image group.
#pragma once

#include <quarrin/anim_script.h>
#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

class CScriptArray;

// The callback codes of the animations (the first of a callback record's two
// values; the second is not read).
enum enumACTOREVENT : UINT {
  ACTOR_EV_STEP = 1000,         // a walk or a wait ended: NextStep
  ACTOR_EV_LANDED = 2000,       // the end of a fall: OnLanded
  ACTOR_EV_DUG = 3000,          // the dig images are shown: the held command again
  ACTOR_EV_INPUT = 4000,        // the held command again
  ACTOR_EV_CLIMBED = 5000,      // a climb ended: NextStep
  ACTOR_EV_ROPE = 6000,         // a move along a rope ended: NextStep
  ACTOR_EV_NONE = 7000,         // nothing
  ACTOR_EV_FALL = 8000,         // the first part of a fall ended: FinishFall
  ACTOR_EV_RESPAWN = 9000,      // a dead enemy's wait is over: Respawn
  ACTOR_EV_OUT_OF_HOLE = 10000, // an enemy climbed out: OnHoleTimer(TRUE), NextStep
  ACTOR_EV_HOLE_TIME = 11000,   // an enemy's time in a hole is over: OnHoleTimer(FALSE)
  ACTOR_EV_ON_FLOOR = 12000,    // landed on a floor: NextStep
  ACTOR_EV_STOOD_UP = 14000,    // up from a crouch: standing, crouching cleared
  ACTOR_EV_DIED = 15000,        // the runner's death shown: the level is lost
  ACTOR_EV_THREW = 16000,       // an enemy's throw shown: NextStep
};

// The animations, indexes into a figure's script table.
enum class ActorAnim : UINT {
  Stand = 0,        // facing; four times 0-2-0 at 250 ms; 1 at 83
  Hang = 1,         // 19 at 83 (on a rope)
  FallStart = 2,    // speed; facing; walk move (to the cell's centre); 8000
  Land = 3,         // sound 0x0185000D; frames 27-29; speed; landing move; 2000
  EnemyLand = 4,    // frames 27-29; speed; landing move; 2000
  Walk = 5,         // frames 3-10; speed; facing; walk move; 1000
  WalkSpare = 6,    // as 5, 7000 (not used)
  ClimbUp = 7,      // frames 11-14; speed; facing; climb move; 5000
  ClimbDown = 8,    // frames 15-18; speed; facing; climb move; 5000
  ClimbSpare = 9,   // frames 27-29; speed; facing; climb move; 5000 (not used)
  Rope = 10,        // frames 19-26; speed; facing; walk move; 6000
  Dig = 11,         // facing; walk move; 40-42 at 83; 3000; then standing
  Wait = 12,        // 0 at 83; 250 ms; 1000 (an enemy decides again)
  Dead = 13,        // 3000 ms; 9000 (an enemy waits for its respawn)
  ClimbOut = 14,    // frames 37-40; speed; facing; climb move; frames 3-10; walk move; 10000
  InHole = 15,      // 30 at 83 twice; 0 at 83; 3000 ms; 11000
  OnFloor = 16,     // 30 at 83 twice; 0 at 83; 12000
  Crouch = 17,      // 31-32 at 41; 32 at 83 in an endless loop
  StandUp = 18,     // 32-31 at 41; 14000
  Die = 19,         // 43-49 at 166; 1000 ms; 15000
  Throw = 20,       // 31-33 at 166; 16000
  Hide = 21,        // unmirrored; 37-39 at 166; invisible
  Unhide = 22,      // unmirrored; 33-36 at 166; then standing
};
constexpr UINT kActorAnimCount = 23;

// The input commands InputStep knows (the input control's eight-way mode):
// directions as bits, the two dig buttons.
enum : int {
  ACTOR_CMD_STOP = 0,
  ACTOR_CMD_UP = 1,
  ACTOR_CMD_DOWN = 2,
  ACTOR_CMD_RIGHT = 4,
  ACTOR_CMD_UP_RIGHT = 5,
  ACTOR_CMD_DOWN_RIGHT = 6,
  ACTOR_CMD_LEFT = 8,
  ACTOR_CMD_UP_LEFT = 9,
  ACTOR_CMD_DOWN_LEFT = 10,
  ACTOR_CMD_DIG_LEFT = 16,
  ACTOR_CMD_DIG_RIGHT = 32,
};

// The per-figure records of the scripts, as a figure holds them and as the
// shared templates hold them.
struct ACTORRECORDS {
  QUEUEMSG speed;    // QM_SPEED {step time, step time}
  QUEUEMSG spare;    // QM_MOVE, not used by the scripts
  QUEUEMSG landing;  // QM_MOVE: the last part of a fall
  QUEUEMSG walk;     // QM_MOVE: walking, rope moves, digging, the first part of a fall
  QUEUEMSG climb;    // QM_MOVE: climbing
  QUEUEMSG offset;   // QM_OFFSET, not used by the scripts
  QUEUEMSG flip;     // QM_FLIP {horizontal, vertical}: 1 = mirrored (facing right)
};

// The templates every figure copies its records from. ResetActorTemplates
// (the world's creation) sets both speed operands to the runner's step time,
// the movement records to relative and by-speed and the offset to (0, 0)
// relative; a copy takes its step sizes from the tile metrics (gSteps).
extern ACTORRECORDS gActorTemplates;
void ResetActorTemplates();

// The callback of every animation: obj's figure, the event code, a value not read.
void ActorAnimCallback(CAnimObj* obj, UINT event, UINT unused);

class CActor : public CESprite, public CServerConnector, public CClientConnector {
 public:
  static constexpr int kLevel = 20;
  static constexpr UINT kFlags = 0x801;  // hidden, scrollable

  // Under the scene's root element with the image group resid, level 20,
  // hidden and scrollable; the scripts are built by OnInit.
  explicit CActor(UINT resid);
  ~CActor() override;

  // The sprite's; then BuildScripts. FALSE when a script could not be made.
  BOOL OnInit() override;

  // ---- the figure's virtual operations ----
  // Empty.
  virtual void OnHoleTimer(BOOL climbedOut);
  // cell := the given cell, blocked cleared; FALSE.
  virtual BOOL SetCell(int newCell);
  // Empty.
  virtual void Respawn();
  // FALSE.
  virtual BOOL IsEnemy();
  // The input step with the held command (code: the event that ended the move).
  virtual void NextStep(UINT code);
  // row := cell / width, column := cell mod width; answers the cell.
  virtual int GetRowCol(int* row, int* col);
  // Animation 4 for an enemy, 3 otherwise.
  virtual void FinishFall();
  // The 23 script arrays; FALSE when one could not be made.
  virtual BOOL BuildScripts();
  // Falling cleared; animation 1 on a rope cell, else 16.
  virtual void OnLanded();
  // Placed on cell at the world point (x, y) and script started when given:
  // climbing, falling and command cleared, alive; subscribed to the twenty
  // holes; records re-copied; both speed operands the runner's step time;
  // display hook on.
  virtual void PlaceAt(int newCell, int x, int y, QUEUEMSG** script, UINT count);
  // Off the board: every state flag cleared, animation stopped, hidden,
  // display hook off, unsubscribed from the holes, records re-copied.
  virtual void Remove();

  // ---- the draw part's and the client connector's ----
  // Every drawn frame while alive and the board runs: the cell, the item
  // report (not for enemies) and the start of a fall.
  void OnDisplay() override;
  // MSG_HOLE_CLOSING for this figure's cell kills the runner.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- moves ----
  // An input command at (x, y); x = y = -1 repeats the held command. While
  // the runner falls or hides a command only becomes the held one.
  void InputStep(int command, int x, int y);
  // One step of a path toward the cell (the enemies' move).
  void StepToward(int target);
  // Starts animation index (the figure's own script array).
  void PlayAnimation(ActorAnim index);
  // The end of standing up from a crouch: standing, crouching cleared.
  void StandUp();
  // The world position (the draw part's position plus the scroll offset);
  // answers the cell while alive, else -1.
  int GetWorldPosition(POINT* out);

  BOOL IsAlive() const { return alive; }
  BOOL IsCrouching() const { return crouching; }
  BOOL IsHidden() const { return hidden; }
  BOOL IsClimbing() const { return climbing; }
  BOOL IsFalling() const { return falling; }
  BOOL IsStopped() const { return stopped; }
  BOOL IsBlocked() const { return blocked; }
  int GetCell() const { return cell; }
  int GetCommand() const { return command; }
  // The animation started last, -1 when none since the figure was made or removed.
  int GetAnimation() const { return animation; }
  UINT GetStepMs() const { return records.speed.speed.speed; }
  const ACTORRECORDS& GetRecords() const { return records; }
  CScriptArray* GetScript(ActorAnim index) const { return scripts[UINT(index)]; }

  using CESprite::operator new;
  using CESprite::operator delete;

  // Sets both speed operands (the next move uses them).
  void SetStepTime(UINT ms);

 protected:
  // The facing record: mirrored (facing right) or not.
  void SetFacing(BOOL right);
  // Copies every record from the templates.
  void CopyTemplates();
  // Subscribes to (on) or unsubscribes from the twenty holes.
  void SubscribeHoles(BOOL on);
  // Starts a fall or a drop: walk move = toCentre, landing move = run; a zero
  // to-centre delta goes straight to FinishFall, else animation 2.
  void StartFall(POINT toCentre, POINT run);
  // The drop run from the cell at (x, y), then StartFall.
  void StartDrop(int x, int y);
  // The input step's up (1) or down (2) from the world point p.
  void VerticalStep(int c, POINT p);
  static void SetMove(QUEUEMSG& m, int dx, int dy) {
    m.move.x = dx;
    m.move.y = dy;
  }

  int cell = -1;
  BOOL alive = FALSE;
  BOOL climbing = FALSE;
  BOOL blocked = FALSE;
  BOOL falling = FALSE;
  BOOL stopped = FALSE;
  BOOL hidden = FALSE;
  int command = 0;
  ACTORRECORDS records{};
  CScriptArray* scripts[kActorAnimCount] = {};  // owned
  int waypoints[20] = {};
  BOOL crouching = FALSE;
  int animation = -1;
};

// The figure a script's object belongs to (NULL for any other object).
CActor* ActorFromAnimObj(CAnimObj* obj);
