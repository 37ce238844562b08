// CAnimText: an animated text. The script state of CAnimObj joined with a
// CDrawText draw part; it adds nothing of its own: scripts move, show, hide,
// flip and time it like any animated object.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/anim_view.h>
#include <quarrin/draw_text.h>

class QUARRIN_API CAnimText : public CAnimObj, public CDrawText {
 public:
  CAnimText(CAnimView* view, int level);
  CAnimText(const CAnimText&) = delete;
  CAnimText& operator=(const CAnimText&) = delete;
  // Stops the script before the text part goes away.
  ~CAnimText() override;

  // CAnimObj::Init, then CDrawText::Init (text).
  BOOL Init(const WCHAR* text);

  // The draw part's id (both parts answer the same).
  using CAnimObj::GetId;
  using CAnimObj::SetId;
};
