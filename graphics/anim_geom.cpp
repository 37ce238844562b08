// CAnimGeom: wipes and the arc sweep.
#include <quarrin/anim_geom.h>

#include <cstdlib>

#include <quarrin/trig.h>

CAnimGeom* CAnimView::CreateGeomObj(int level) {
  CAnimGeom* obj = new CAnimGeom(this, level);
  if (!obj) return nullptr;
  if (!obj->Init()) {
    delete obj;
    return nullptr;
  }
  return obj;
}

CAnimGeom::CAnimGeom(CAnimView* v, int level)
    : CAnimObj(v), CDrawGeom(v, level), sweep(static_cast<ANIMGEOMREC*>(std::calloc(1, sizeof(ANIMGEOMREC)))) {
  draw = static_cast<CDrawGeom*>(this);
}

CAnimGeom::~CAnimGeom() {
  CAnimObj::Stop(FALSE);  // touches the draw part
  draw = nullptr;
  std::free(sweep);
  sweep = nullptr;
}

BOOL CAnimGeom::Init() { return sweep && CAnimObj::Init() && CDrawGeom::Init() ? TRUE : FALSE; }

// Drops an unfinished wipe, so the shape is not left with the wipe rectangle cut out of it.
void CAnimGeom::queue_stop() {
  if (shape) shape->wipeOn = 0;
  CAnimObj::queue_stop();
}

void CAnimGeom::next_message_hook(QUEUEMSG* m) {
  if (!sweep) return;
  ANIMGEOMREC& s = *sweep;
  // The range test relies on the wipe opcodes being numbered without foreign ones in between.
  if (m->opcode >= QM_GEOM_APPEAR && m->opcode <= QM_GEOM_VANISHY) {
    if (shape) shape->wipeOn = 0;
    s.wipeStep = 0;
    s.wipeSteps = m->geomWipe.steps;
  } else if (m->opcode == QM_GEOM_ARC) {
    const QMGEOMARC& a = m->geomArc;
    // At least two steps, because the angle step divides by arcStepsLeft - 1.
    s.arcStepsLeft = a.steps < 2 ? 2 : a.steps;
    const int start = NormalizeAngle(a.start);
    const int end = NormalizeAngle(a.end);
    if (!a.clockwise) {
      // Angles are in tenths of a degree. A full turn is added when end is not above start, so the
      // sweep runs upward and equal angles give a whole circle: 2700 to 900 in 5 steps becomes
      // 2700 to 4500, 450 per pass.
      s.endAngle = end <= start ? end + 3600 : end;
      s.angleStep = (INT)((UINT)(s.endAngle - start) / (s.arcStepsLeft - 1));
      s.angle = start;
    } else {
      // Clockwise runs downward, so the turn goes onto the start: 900 to 2700 in 5 steps begins at
      // 4500 and moves by -450.
      s.angle = start <= end ? start + 3600 : start;
      s.endAngle = end;
      s.angleStep = -(INT)((UINT)(s.angle - end) / (s.arcStepsLeft - 1));
    }
  }
}

BOOL CAnimGeom::process_message_hook(QUEUEMSG* m) {
  if (!sweep) return TRUE;
  if (m->opcode >= QM_GEOM_APPEAR && m->opcode <= QM_GEOM_VANISHY) return ProcessWipe(m);
  if (m->opcode == QM_GEOM_ARC) return ProcessArc(m);
  return TRUE;
}

BOOL CAnimGeom::ProcessWipe(QUEUEMSG* m) {
  ANIMGEOMREC& s = *sweep;
  if (Ahead(motionDeadline)) return IdleUntil(motionDeadline);
  const UINT op = m->opcode;
  const bool appear = op == QM_GEOM_APPEAR || op == QM_GEOM_APPEARX || op == QM_GEOM_APPEARY;
  const bool horizontal = op != QM_GEOM_APPEARY && op != QM_GEOM_VANISHY;
  const bool vertical = op != QM_GEOM_APPEARX && op != QM_GEOM_VANISHX;
  motionInterval = m->geomWipe.ms;
  motionDeadline = NextDeadline(motionDeadline, motionInterval);
  ++s.wipeStep;
  // Also ends a wipe of 0 or 1 steps on its first pass, before div is computed.
  if (!shape || s.wipeStep >= s.wipeSteps) {
    if (shape) shape->wipeOn = 0;
    if (appear)
      Show();
    else
      Hide();
    return TRUE;
  }
  const UINT k = appear ? s.wipeStep : s.wipeSteps - s.wipeStep;
  const tagRECT& b = shape->shapeBox;
  const UINT w = (UINT)(b.right - b.left), h = (UINT)(b.bottom - b.top);
  // This divisor keeps the two edges from meeting before the final pass: width 70 in 4 steps gives
  // dx 10, 20, 30 while appearing, so the undrawn middle shrinks from 50 to 30 to 10. Vanishing
  // runs k backwards.
  const UINT div = 2 * s.wipeSteps - 1;
  const INT dx = horizontal ? (INT)((unsigned long long)w * k / div) : 0;
  const INT dy = vertical ? (INT)((unsigned long long)h * k / div) : 0;
  // The shape is drawn only outside the wipe rectangle.
  shape->wipeRect = tagRECT{b.left + dx, b.top + dy, b.left + (INT)w - dx, b.top + (INT)h - dy};
  shape->wipeOn = 1;
  Show();
  return FALSE;
}

BOOL CAnimGeom::ProcessArc(QUEUEMSG* m) {
  ANIMGEOMREC& s = *sweep;
  if (Ahead(motionDeadline)) return IdleUntil(motionDeadline);
  // Five steps draw on five passes; the sixth, after the last interval, ends the record.
  if (s.arcStepsLeft-- == 0) return TRUE;
  const QMGEOMARC& a = m->geomArc;
  motionInterval = a.ms;
  motionDeadline = NextDeadline(motionDeadline, motionInterval);
  tagRECT box = a.box;
  Arc(box, s.angle, s.endAngle, (int)a.pie, (int)a.fill, (int)a.clockwise);
  Show();
  // Only the start moves towards the fixed endAngle, so each pass draws a shorter arc.
  s.angle += s.angleStep;
  return FALSE;
}
