#include "gantrell_bot.h"

#include <gamekit/game_scene.h>
#include <telbor/title.h>
#include <vt/headless.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ball.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "level_format.h"
#include "paddle.h"
#include "power_up.h"

namespace gantrell_bot {

namespace {

namespace gl = gantrell_level;

constexpr double kTenth = 3.14159265358979323846 / 1800.0;
// The farthest from the paddle's centre the bot lets a ball meet it, in
// hundredths of the half width: room for a prediction a step off.
constexpr int kMaxOffset = 75;
constexpr int kNoTarget = 1 << 30;

// The lowest brick still standing (its cell's centre), nearest to x among
// the lowest; FALSE when none is.
bool LowestBrick(int x, int* tx, int* ty) {
  const CGantrellPlayer* p = gGantrell.player;
  if (!p || !p->record) return false;
  const GANTRELLFIELD& f = gGantrell.field;
  for (int row = gl::kRows - 1; row >= 0; row--) {
    int best = -1, bestDistance = 1 << 30;
    for (int k = 0; k < f.n; k++) {
      if (p->hits[row][k] <= 0 || !gl::IsBrick(p->record[row * gl::kCols + f.o + k])) continue;
      const int cx = f.left + k * f.cw + f.cw / 2;
      if (std::abs(cx - x) < bestDistance) bestDistance = std::abs(cx - x), best = cx;
    }
    if (best >= 0) {
      *tx = best;
      *ty = f.top + row * f.ch + f.ch / 2;
      return true;
    }
  }
  return false;
}

// Follows the path from (x, y) at angle a as a ball without the random part
// of its bounces would fly it: off the top, the side limits and the fixed
// blocks, until it meets a brick still standing or comes back down to the
// paddle line. The path's cost (its length, and 400 for every bounce on the
// way, whose random part makes a longer path less sure) when it meets a
// brick within maxBounces, else -1.
int PathToBrick(double x, double y, int a, int maxBounces) {
  const CGantrellPlayer* p = gGantrell.player;
  if (!p || !p->record) return -1;
  const GANTRELLFIELD& f = gGantrell.field;
  const BALLSET& set = BallSet();
  double dx = std::cos(a * kTenth), dy = -std::sin(a * kTenth);
  int bounces = 0, row0 = gl::kRows, k0 = -1;
  for (int length = 0; length < 4000; length++) {
    const double px = x, py = y;
    x += dx, y += dy;
    if (x <= set.left || x >= set.right) dx = -dx, bounces++;
    if (y <= set.top) dy = -dy, bounces++;
    if (y >= set.lower) return -1;
    if (bounces > maxBounces) return -1;
    if (y >= f.brickBottom) {
      row0 = gl::kRows;
      continue;
    }
    const int row = int(y - f.top) / f.ch, k = int(x - f.left) / f.cw;
    if (row < 0 || row >= gl::kRows || k < 0 || k >= f.n) continue;
    const uint8_t b = p->record[row * gl::kCols + f.o + k];
    if (gl::IsFixed(b)) {
      // Entered across a row line: the ball turns back up or down; across a
      // column line: back sideways.
      if (row != row0) dy = -dy;
      if (k != k0 && row == row0) dx = -dx;
      x = px, y = py;
      bounces++;
      continue;
    }
    if (b != gl::kEmpty && p->hits[row][k] > 0) return length + 400 * bounces;
    row0 = row, k0 = k;
  }
  return -1;
}

bool Playing() {
  CGameScene* scene = CGameScene::GetGameScene();
  return scene && scene->IsPlaying() && gGantrell.paddle;
}

}  // namespace

POINT Bot::ScreenPoint(int x, int y) {
  POINT size = {240, 320};
  if (pTitle) pTitle->GetSize(size);
  return {x + size.x / 2, y + size.y / 2};
}

int Bot::MeetingX(int x, int y, int angle, int lineY, int left, int right) {
  const double s = std::sin(angle * kTenth), c = std::cos(angle * kTenth);
  if (s >= 0) return x;
  const double hit = x + double(lineY - y) * c / -s;
  const double width = right - left;
  if (width <= 0) return left;
  double u = std::fmod(hit - left, 2 * width);
  if (u < 0) u += 2 * width;
  if (u > width) u = 2 * width - u;
  return int(std::lround(left + u));
}

int Bot::AimedPaddleX(int ballX, int lineY, int tx, int ty, int halfWidth) {
  int a = int(std::lround(std::atan2(double(lineY - ty), double(tx - ballX)) / kTenth));
  // The paddle gives 300-700 (the ball right of its centre) or 1100-1500
  // (left of it or at it).
  a = std::clamp(a, 300, 1500);
  if (a > 700 && a < 1100) a = a - 700 < 1100 - a ? 700 : 1100;
  int v = a <= 700 ? 175 - a / 4 : a / 4 - 275;
  v = std::clamp(v, 0, kMaxOffset);
  const int offset = v * halfWidth / 100;
  return a <= 700 ? ballX - offset : ballX + offset;
}

bool Bot::PaddleXForDirectHit(int ballX, int lineY, int halfWidth, int* paddleX) {
  if (halfWidth <= 0) return false;
  int best = -1;
  // The ball d pixels right of the paddle's centre leaves at
  // 4 x (175 - v), at or left of it at 4 x (275 + v), v = 100 d / half width.
  const int maxD = halfWidth * kMaxOffset / 100;
  for (int side : {1, -1})
    for (int d = side > 0 ? 1 : 0; d <= maxD; d++) {
      const int v = 100 * d / halfWidth;
      const int a = side > 0 ? 4 * (175 - v) : 4 * (275 + v);
      const int length = PathToBrick(ballX, lineY, a, 3);
      if (length >= 0 && (best < 0 || length < best)) {
        best = length;
        *paddleX = ballX - side * d;
      }
    }
  return best >= 0;
}

void Bot::Give(const char* verb, int x, int y) {
  const POINT at = ScreenPoint(x, y);
  const std::string v = verb;
  down = v == "down" || (down && v == "move");
  lastX = x;
  moves++;
  if (sink) {
    sink(v + " " + std::to_string(at.x) + " " + std::to_string(at.y));
  } else if (v == "down") {
    vt::headless::PointerDown(int(at.x), int(at.y));
  } else if (v == "move") {
    vt::headless::PointerMove(int(at.x), int(at.y));
  } else {
    vt::headless::PointerUp(int(at.x), int(at.y));
  }
}

void Bot::Lift() {
  if (down) Give("up", lastX, gGantrell.field.paddleLine);
}

int Bot::AvoidTarget() const {
  const BALLSET& set = BallSet();
  std::vector<int> meets;
  for (CBall* b : gGantrell.balls) {
    if (!b || !b->IsMoving() || b->IsMissed()) continue;
    const POINT at = *b->CDrawObj::GetPosition();
    meets.push_back(b->GetAngle() > 1800
                        ? MeetingX(int(at.x), int(at.y), int(b->GetAngle()), set.lower, set.left, set.right)
                        : int(at.x));
  }
  if (meets.empty()) return kNoTarget;
  const CPaddle* paddle = gGantrell.paddle;
  int best = kNoTarget, bestDistance = -1;
  for (int k = 0; k <= 8; k++) {
    const int x = paddle->GetMinX() + (paddle->GetMaxX() - paddle->GetMinX()) * k / 8;
    int nearest = 1 << 30;
    for (int m : meets) nearest = std::min(nearest, std::abs(m - x));
    if (nearest > bestDistance) bestDistance = nearest, best = x;
  }
  return best;
}

int Bot::PlayTarget() {
  const BALLSET& set = BallSet();
  CBall* follow = nullptr;
  bool falling = false;
  int lowestY = -1 << 30;
  for (CBall* b : gGantrell.balls) {
    if (!b || !b->IsMoving() || b->IsMissed()) continue;
    const bool f = b->GetAngle() > 1800;
    const int y = int(b->CDrawObj::GetPosition()->y);
    if ((f && !falling) || (f == falling && y > lowestY)) follow = b, falling = f, lowestY = y;
  }
  if (!follow) return kNoTarget;
  const POINT at = *follow->CDrawObj::GetPosition();
  // A ball's time to the paddle line: steps of a fifth of a cell, one per
  // speed interval, along its path.
  const double s = std::fabs(std::sin(follow->GetAngle() * kTenth));
  const double step = gGantrell.field.cw / 5.0;
  const double ballMs = falling && s > 0 ? (set.lower - at.y) / (step * s) * set.speed : 1e9;
  if (catchCapsules) {
    // A capsule moves a third of a cell every 83 ms.
    const CPowerUp* capsule = nullptr;
    int capsuleY = -1 << 30;
    for (const CPowerUp* p : gGantrell.powerUps)
      if (p && p->GetType() != CPowerUp::kNone && p->IsVisible() && p->CDrawObj::GetPosition()->y > capsuleY)
        capsule = p, capsuleY = int(p->CDrawObj::GetPosition()->y);
    if (capsule) {
      const double capsuleMs = (gGantrell.field.dropLine - capsuleY) / (gGantrell.field.cw / 3.0) * 83.0;
      if (capsuleMs + 400 < ballMs) return int(capsule->CDrawObj::GetPosition()->x);
    }
  }
  if (!falling) return int(at.x);
  const int meet = MeetingX(int(at.x), int(at.y), int(follow->GetAngle()), set.lower, set.left, set.right);
  if (meet != aimedMeet || int(follow->GetAngle()) != aimedAngle) {
    aimedMeet = meet;
    aimedAngle = int(follow->GetAngle());
    const int half = PaddleSet().halfWidth;
    int tx = 0, ty = 0;
    if (!PaddleXForDirectHit(meet, set.lower, half, &aimedX))
      aimedX = LowestBrick(meet, &tx, &ty) ? AimedPaddleX(meet, set.lower, tx, ty, half) : meet;
  }
  return aimedX;
}

void Bot::Tick() {
  if (!Playing()) {
    Lift();
    return;
  }
  CPaddle* paddle = gGantrell.paddle;
  const int line = gGantrell.field.paddleLine;
  const int px = int(paddle->CDrawObj::GetPosition()->x);
  if (paddle->GetHeldBall()) {
    // A tap serves: down where the paddle is, up on the next look.
    if (down) {
      Give("up", lastX, line);
      serves++;
    } else {
      Give("down", px, line);
    }
    return;
  }
  if (serveOnly) {
    Lift();
    return;
  }
  int target = avoid ? AvoidTarget() : PlayTarget();
  if (target == kNoTarget) return;
  target = std::clamp(target, paddle->GetMinX(), paddle->GetMaxX());
  if (!down) {
    Give("down", target, line);
  } else if (target != lastX) {
    Give("move", target, line);
  }
}

}  // namespace gantrell_bot
