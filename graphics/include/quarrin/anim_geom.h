// CAnimGeom: an animated shape. The script state of CAnimObj joined with a
// CDrawGeom draw part, plus wipes (the shape drawn in from its edges or eaten
// away from its centre, in steps) and an arc sweep (an arc drawn again and
// again, each time starting one step later, until only its end point is left).
//
// Its own script records (anim_script.h): QM_GEOM_APPEAR, QM_GEOM_VANISH,
// their X and Y forms, and QM_GEOM_ARC.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/anim_view.h>
#include <quarrin/draw_geom.h>

// The sweep state.
struct ANIMGEOMREC {
  INT angle;          // start angle of the arc drawn next (tenths of a degree)
  INT endAngle;
  INT angleStep;
  UINT arcStepsLeft;
  UINT wipeStep;
  UINT wipeSteps;
};

class QUARRIN_API CAnimGeom : public CAnimObj, public CDrawGeom {
 public:
  CAnimGeom(CAnimView* view, int level);
  CAnimGeom(const CAnimGeom&) = delete;
  CAnimGeom& operator=(const CAnimGeom&) = delete;
  // Stops the script before the shape part goes away.
  ~CAnimGeom() override;

  // CAnimObj's virtual operations overridden.
  void next_message_hook(QUEUEMSG* message) override;
  BOOL process_message_hook(QUEUEMSG* message) override;
  // Switches the wipe off, then clears the script state.
  void queue_stop() override;

  // The state exists and both parts initialise.
  BOOL Init();

  const ANIMGEOMREC* GetSweep() const { return sweep; }

  // The draw part's id (both parts answer the same).
  using CAnimObj::GetId;
  using CAnimObj::SetId;

 protected:
  ANIMGEOMREC* sweep;

 private:
  BOOL ProcessWipe(QUEUEMSG* m);
  BOOL ProcessArc(QUEUEMSG* m);
};
