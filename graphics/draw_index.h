// The draw view's index of its objects for composition.
//
// CDrawView::Display composes a rectangle from every object that can draw
// into it. Walking the object list for that reads every object's record, one
// dependent load after another, although a redrawn rectangle meets few of
// them. The index keeps, in one block and in drawing order (tail to head),
// the box each object can draw in (its bounds while it is visible, nothing
// while hidden), so that a composition reads only the index and the records
// of the objects whose box meets the rectangle; those are then tested and
// composed exactly as the list walk does.
//
// The order is rebuilt from the list after the list changed (an object linked
// or unlinked, a level set); the boxes follow each object through
// CDrawObj::Track, which every change of bounds or visibility calls.
#pragma once

#include <quarrin/draw_obj.h>
#include <quarrin/draw_view.h>

// A draw record as the draw object allocates it: the record, then the
// object's place in its view's index.
struct DRAWRECBLOCK {
  DRAWREC rec;
  UINT slot;
};

inline UINT& DrawSlot(DRAWREC* r) { return reinterpret_cast<DRAWRECBLOCK*>(r)->slot; }

struct DRAWINDEX {
  tagRECT* boxes;       // per slot: where the object can draw; empty (left > right) when hidden
  CDrawObj** objects;   // per slot, tail to head
  UINT count;
  UINT capacity;
  BOOL valid;           // matches the list
  UINT changes;         // counts the list's changes (a walk notices one made under it)
};

// The view record as the view allocates it: the record, then the index.
struct DRAWVIEWBLOCK {
  DRAWVIEWREC rec;
  DRAWINDEX index;
};

inline DRAWINDEX& IndexOf(DRAWVIEWREC* r) { return reinterpret_cast<DRAWVIEWBLOCK*>(r)->index; }

// The box an object can draw in, as the index keeps it.
inline tagRECT DrawableBox(const DRAWREC& d) {
  if (!(d.flags & DRAWOBJ_VISIBLE)) return tagRECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  return d.bounds;
}
