// QUEUEMSG: the records of an animation script.
//
// A script is an array of pointers to QUEUEMSG records and a count, handed to
// CAnimView::QStart. The interpreter (anim_script.cpp) fetches one record at a
// time and processes it over as many CAnimView::Service passes as it needs;
// records that take no time (loops, sub-scripts, set-ups) are done at fetch.
//
// Every record begins with its uint32 opcode; the fields follow in order, each
// at the next offset that is a multiple of its own size. Fields that hold a
// pointer (a callback function, a script) are pointer-sized. Scripts and their
// records are kept writable: owners rewrite shared records in place.
//
// Opcodes of 100 and above belong to the object's class (anim_dib.h,
// anim_geom.h).
#pragma once

#include <windows.h>

#include <cstddef>

class CAnimObj;
union QUEUEMSG;

// The function of a callback record: fn(obj, a, b).
typedef void (*QCALLPROC)(CAnimObj* obj, UINT a, UINT b);

// Opcodes of the engine.
enum : UINT {
  QM_LOOP = 1,         // repeat up to the matching QM_ENDLOOP count times; 0 = until a break
  QM_WAIT = 2,         // wait ms
  QM_ENDLOOP = 3,      // end of the innermost loop
  QM_FLIP = 4,         // set the flip of the draw part (FLIP_OFF/ON/TOGGLE/KEEP per axis)
  QM_CALLBACK = 5,     // function (obj, a, b)
  QM_SUBQUEUE = 6,     // run another script, then go on after this record
  QM_JUMP = 7,         // replace the running script
  QM_MOVE = 8,         // move to (x, y), or by it, in n steps (n the largest step with bySpeed)
  QM_NOTIFY = 9,       // CAnimView::OnNotify (obj, a, b, c)
  QM_OFFSET = 10,      // place the draw part at (x, y), or move it by (x, y), at once
  QM_POSTMESSAGE = 11, // PostMessageW to the view's window
  QM_SENDMESSAGE = 12, // SendMessageW to the view's window
  QM_SYNC = 13,        // sync mode on or off
  QM_VISIBLE = 14,     // Show when non-zero, else Hide
  QM_SPEED = 15,       // SetSpeed (speed), and SetMotion (motion) when non-zero
  QM_SHOW = 16,        // show, then wait ms
  QM_HIDE = 17,        // hide, then wait ms
  QM_START = 18,       // start a script on the object the view's lookup finds for id
  QM_STOP = 19,        // stop that object
  QM_CLASS = 100,      // first opcode handled by the object's class
};

struct QMLOOP {  // QM_LOOP
  UINT opcode;
  UINT count;
};
struct QMWAIT {  // QM_WAIT, QM_SHOW, QM_HIDE
  UINT opcode;
  UINT ms;
};
struct QMENDLOOP {  // QM_ENDLOOP
  UINT opcode;
};
struct QMFLIP {  // QM_FLIP
  UINT opcode;
  BYTE horizontal;
  BYTE vertical;
};
struct QMCALLBACK {  // QM_CALLBACK
  UINT opcode;
  QCALLPROC function;
  UINT a;
  UINT b;
};
struct QMSUBQUEUE {  // QM_SUBQUEUE, QM_JUMP
  UINT opcode;
  QUEUEMSG** messages;
  UINT count;
};
struct QMMOVE {  // QM_MOVE
  UINT opcode;
  INT x;
  INT y;
  UINT n;
  WORD relative;
  WORD bySpeed;
};
struct QMNOTIFY {  // QM_NOTIFY
  UINT opcode;
  UINT a;
  UINT b;
  UINT c;
};
struct QMOFFSET {  // QM_OFFSET
  UINT opcode;
  INT x;
  INT y;
  BYTE relative;
  BYTE mirror;
};
struct QMMESSAGE {  // QM_POSTMESSAGE, QM_SENDMESSAGE
  UINT opcode;
  UINT message;
  UINT wParam;
  UINT lParam;
};
struct QMSYNC {  // QM_SYNC
  UINT opcode;
  BYTE on;
};
struct QMVISIBLE {  // QM_VISIBLE
  UINT opcode;
  UINT show;
};
struct QMSPEED {  // QM_SPEED
  UINT opcode;
  UINT speed;
  UINT motion;
};
struct QMSTART {  // QM_START
  UINT opcode;
  UINT id;
  QUEUEMSG** messages;
  UINT count;
};
struct QMSTOP {  // QM_STOP
  UINT opcode;
  UINT id;
  UINT hide;
};

// ---- records of CAnimDib (anim_dib.h) ----
enum : UINT {
  QM_DIB_FRAMES = 100,           // frames firstId to last, one every ms
  QM_DIB_FRAMESCALLBACK = 101,   // as 100, function (obj) after every frame
  QM_DIB_SETIDS = 102,           // show these ids at once, then hold them for ms
  QM_DIB_RANGE = 103,            // set the frame range (no time)
  QM_DIB_MERGEIDS = 104,         // as 102; an id of 0 keeps the id shown at that place
  QM_DIB_NOP = 105,              // nothing
  QM_DIB_JOIN = 106,             // as 100, taking over the place of the object found for objectId
};
// ms of a frames record that keeps the motion interval.
constexpr UINT QM_KEEP_INTERVAL = 0xFFFFFFFFu;
// The most ids an id-set record shows (the bitmap object's limit).
constexpr UINT QM_MAX_IDS = 8;

typedef void (*QFRAMEPROC)(CAnimObj* obj);

struct QMDIBFRAMES {  // QM_DIB_FRAMES
  UINT opcode;
  UINT ms;
  UINT firstId;  // the base (resource group) in the high 16 bits, the first index in the low 16
  UINT last;     // the last index
};
struct QMDIBFRAMESCALLBACK {  // QM_DIB_FRAMESCALLBACK
  UINT opcode;
  UINT ms;
  UINT firstId;
  UINT last;
  QFRAMEPROC function;
};
struct QMDIBSETIDS {  // QM_DIB_SETIDS, QM_DIB_MERGEIDS
  UINT opcode;
  UINT ms;
  UINT n;                 // ids used (at most QM_MAX_IDS are read)
  UINT ids[QM_MAX_IDS];
};
struct QMDIBRANGE {  // QM_DIB_RANGE
  UINT opcode;
  WORD base;
  WORD current;
  WORD first;
  WORD last;
};
struct QMDIBJOIN {  // QM_DIB_JOIN
  UINT opcode;
  UINT ms;
  UINT firstId;
  UINT last;
  UINT objectId;
};

// ---- records of CAnimGeom (anim_geom.h) ----
enum : UINT {
  QM_GEOM_APPEAR = 100,   // wipe the shape in from its edges, both directions
  QM_GEOM_VANISH = 101,   // wipe it out from its centre, both directions
  QM_GEOM_APPEARX = 102,  // horizontally only
  QM_GEOM_VANISHX = 103,
  QM_GEOM_APPEARY = 104,  // vertically only
  QM_GEOM_VANISHY = 105,
  QM_GEOM_ARC = 106,      // an arc drawn steps times, each starting one step later
};
struct QMGEOMWIPE {  // QM_GEOM_APPEAR ... QM_GEOM_VANISHY
  UINT opcode;
  UINT ms;
  UINT steps;
};
struct QMGEOMARC {  // QM_GEOM_ARC
  UINT opcode;
  UINT ms;
  tagRECT box;
  INT start;  // tenths of a degree
  INT end;
  UINT steps;
  UINT pie;
  UINT fill;
  UINT clockwise;
};

union QUEUEMSG {
  UINT opcode;
  QMLOOP loop;
  QMWAIT wait;
  QMENDLOOP endLoop;
  QMFLIP flip;
  QMCALLBACK callback;
  QMSUBQUEUE subQueue;
  QMMOVE move;
  QMNOTIFY notify;
  QMOFFSET offset;
  QMMESSAGE postMessage;
  QMSYNC sync;
  QMVISIBLE visible;
  QMSPEED speed;
  QMSTART start;
  QMSTOP stop;
  QMDIBFRAMES dibFrames;
  QMDIBFRAMESCALLBACK dibFramesCallback;
  QMDIBSETIDS dibSetIds;
  QMDIBRANGE dibRange;
  QMDIBJOIN dibJoin;
  QMGEOMWIPE geomWipe;
  QMGEOMARC geomArc;
};

// The field offsets the records keep (natural alignment, pointer-sized pointers).
static_assert(offsetof(QMFLIP, horizontal) == 4 && offsetof(QMFLIP, vertical) == 5);
static_assert(offsetof(QMOFFSET, relative) == 12 && offsetof(QMOFFSET, mirror) == 13);
static_assert(offsetof(QMMOVE, relative) == 16 && offsetof(QMMOVE, bySpeed) == 18);
static_assert(offsetof(QMCALLBACK, function) == sizeof(void*) && offsetof(QMCALLBACK, a) == 2 * sizeof(void*));
static_assert(offsetof(QMSUBQUEUE, messages) == sizeof(void*));
static_assert(offsetof(QMSTART, messages) == 8 && offsetof(QMSTART, count) == 8 + sizeof(void*));
static_assert(offsetof(QMDIBFRAMESCALLBACK, function) == 16);
static_assert(offsetof(QMDIBRANGE, last) == 10);
static_assert(offsetof(QMGEOMARC, box) == 8 && offsetof(QMGEOMARC, clockwise) == 44);
