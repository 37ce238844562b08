// CTelborBaseObj: the reference-counted root of Telbor's classes, and the
// class identifiers that every class of the library answers.
//
// An object starts with one reference; AddRef and Release change the count
// with interlocked operations, and the Release that takes it to zero deletes
// the object through its virtual destructor. Objects that nobody shares are
// simply deleted by their owner. The class's own operator new and delete
// (malloc and free) serve every class of the library that declares none, and
// every library object that a game creates.
#pragma once

#include <windows.h>
#include <telbor/api.h>

#include <cstddef>

// The identifiers answered by GetClassID.
enum : UINT {
  CLASSID_OBJECT = 0x20000,  // CTelborBaseObj and every class that answers no id of its own
  CLASSID_LISTENTRY = 0x20001,
  CLASSID_LIST = 0x20002,
  CLASSID_TREENODE = 0x20003,
  CLASSID_TREE = 0x20004,
  CLASSID_TITLE = 0x20080,
  CLASSID_SCENEWINDOW = 0x20081,
  CLASSID_SCENE = 0x20082,
  CLASSID_MONIKER = 0x20083,
  CLASSID_RESKEY = 0x20084,      // CResKey, CDynamicResKey
  CLASSID_ELEMENT = 0x20100,     // CElement, CRootElement
  CLASSID_VIEWELEMENT = 0x20101,
  CLASSID_SPRITE = 0x20102,      // the sprite and draw-sprite elements and their Geom and Text forms
  CLASSID_WINDOW = 0x20103,      // CEWindow, CEWindowEdit
  CLASSID_TIMER = 0x20104,
  CLASSID_SPRITERECT = 0x20105,  // CESpriteRect, CEDrawSpriteRect
  CLASSID_BUTTON = 0x20106,      // CEButtonBase, CEButton
  CLASSID_CURSOR = 0x20107,      // every cursor class
  CLASSID_DIALOG = 0x20108,
};

class TELBOR_API CTelborBaseObj {
 public:
  CTelborBaseObj() : refCount(1) {}
  // A copy is a new object: it starts with its own single reference.
  CTelborBaseObj(const CTelborBaseObj&) : refCount(1) {}
  CTelborBaseObj& operator=(const CTelborBaseObj&) = delete;

  // ---- virtual operations, in slot order ----
  virtual ~CTelborBaseObj();
  virtual UINT GetClassID() const;

  // The new count.
  LONG AddRef();
  // The count after the decrement; 0 when this call destroyed the object.
  LONG Release();

  // malloc and free. A failed allocation answers nullptr, and the new-expression
  // then answers nullptr without running a constructor.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  LONG volatile refCount;
};
