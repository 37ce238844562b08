// CDrawDib: the draw object that shows bitmaps, one or up to eight at once
// drawn together as a bitmap list.
//
// It owns no bitmaps and reads no files: it names them by resource id and
// has its view's resource procedure load and release them, so that the owner
// of the resources decides where a bitmap comes from and when it is freed. It
// holds one reference for every bitmap of its ids from a successful load
// until the next successful load, AnimateDib or its destruction. Drawing is
// the bitmap's own transparent blit.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/draw_obj.h>

class CDibObj;
class CDibList;

// An id that is not loaded and contributes nothing to the picture.
constexpr UINT DRAWDIB_PLACEHOLDER = 0xFFFFFFFFu;
// The most ids one object shows at once.
constexpr UINT DRAWDIB_MAX_IDS = 8;

// The bitmap record.
struct DRAWDIBREC {
  CDibObj* current;                   // what is drawn (a loaded bitmap, the list, AnimateDib's bitmap) or nullptr
  CDibList* list;                     // used for more than one id; created on first need, owned, reused
  UINT count;                         // ids held
  UINT ids[DRAWDIB_MAX_IDS];          // as the resource procedure left them
  CDibObj* objects[DRAWDIB_MAX_IDS];  // the bitmap loaded for each id (nullptr for a placeholder)
};

class QUARRIN_API CDrawDib : public CDrawObj {
 public:
  CDrawDib(CDrawView* view, int level);
  // Takes references of its own to other's bitmaps and is shown.
  CDrawDib(const CDrawDib& other);
  CDrawDib& operator=(const CDrawDib&) = delete;
  // Releases every bitmap held.
  ~CDrawDib() override;

  CDrawObj* clone() override;
  void get_bounds(tagRECT& box, UINT flip) override;
  void Compose(CDibSect* surface, tagRECT& rect) override;
  int GetPixel(int x, int y) override;
  BOOL InObject(int x, int y) override;

  // The record exists and the object has a view.
  BOOL Init();

  // Shows the n ids (1 to 8), moving first to position when given (absolute,
  // without a redraw of its own). FALSE when the load fails: the ids and the
  // picture stay as they were.
  BOOL Animate(UINT* ids, UINT n, tagPOINT* position);
  BOOL Animate(UINT id, tagPOINT* position);
  // Loads like Animate but neither shows nor redraws.
  BOOL Load(UINT* ids, UINT n);
  BOOL Load(UINT id);
  // Shows a bitmap that the caller manages; every id held is released.
  void AnimateDib(CDibObj* bitmap);
  // Copies the ids held into out (room for eight); answers their count.
  UINT GetIds(UINT* out);

 protected:
  DRAWDIBREC* dib;

  // Loads n ids in place of the ids held; with merge, an id of 0 at place i
  // keeps the id held at place i (a place past the ids held stays empty).
  BOOL LoadIds(const UINT* ids, UINT n, BOOL merge);

 private:
  void ReleaseAll();
};
