// CAnimDib: an animated bitmap. The script state of CAnimObj joined with a
// CDrawDib draw part, plus frame ranges: a run of bitmap ids (a resource
// group in the high 16 bits, indexes in the low 16) stepped in order, one
// frame at every frame step, upwards or downwards.
//
// Its own script records (anim_script.h): QM_DIB_FRAMES, QM_DIB_FRAMESCALLBACK,
// QM_DIB_SETIDS, QM_DIB_RANGE, QM_DIB_MERGEIDS, QM_DIB_NOP and QM_DIB_JOIN.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/anim_view.h>
#include <quarrin/draw_dib.h>

// The frame-range state.
struct ANIMDIBREC {
  WORD base;       // high 16 bits of every frame id
  WORD shown;      // index of the frame shown last
  WORD next;       // index of the frame the next frame step shows
  WORD first;
  WORD last;
  WORD remaining;  // frames still to show for the current record
  BYTE ascending;  // last >= first
  BYTE rangeSet;   // a range of more than one frame is set
  BYTE idsShown;   // the current id-set record has shown its ids
  BYTE joinPending;  // the current join record has not joined yet
};

class QUARRIN_API CAnimDib : public CAnimObj, public CDrawDib {
 public:
  CAnimDib(CAnimView* view, int level);
  // The animated and the draw part copied (the copy loads the same ids and is
  // visible); the frame-range state starts zeroed.
  CAnimDib(const CAnimDib& other);
  CAnimDib& operator=(const CAnimDib&) = delete;
  // Stops the script before the bitmap part goes away.
  ~CAnimDib() override;

  // CAnimObj's virtual operations overridden.
  BOOL IsRange() override;
  void next_message_hook(QUEUEMSG* message) override;
  BOOL process_message_hook(QUEUEMSG* message) override;
  // CDrawObj's: steps to the next frame of the range just before a refresh draws.
  BOOL update_index() override;

  // The state exists and both parts initialise.
  BOOL Init();

  // Sets the range firstId (base << 16 | first) to last, starting at current
  // (the first frame when current lies outside the range).
  void SetRange(UINT firstId, UINT last, UINT current);
  const ANIMDIBREC* GetRange() const { return range; }

  // The draw part's id (both parts answer the same).
  using CAnimObj::GetId;
  using CAnimObj::SetId;

 protected:
  ANIMDIBREC* range;

 private:
  BOOL ProcessFrames(QUEUEMSG* m);
  BOOL ProcessIds(QUEUEMSG* m);
  BOOL ProcessJoin(QUEUEMSG* m);
};
