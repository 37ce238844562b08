// CScene: one screen of a title. The animation view it draws into, the
// element tree that fills it, the input handlers that feed the tree, two
// posted-message queues, the resource keys bound for it and the GDI caches of
// its elements.
//
// A scene comes from a moniker's creation function (Create), is opened by a
// fixed sequence of hooks (Open: OnSetupResKeys, OnCreateScene,
// OnLoadResources, OnInitScene, OnStartScene), serviced from the title's
// message loop (Service) and replaced through the frame window (Transfer).
// There is one current scene, pScene. Scene coordinates are window
// coordinates minus the origin, the centre of the window.
//
// Resource ids: bits 31-24 the key, bit 23 absolute, bits 21-16 the record
// type, bits 15-0 the index; ~0 is no resource. LoadResourcePtr takes one
// reference, LoadResource only checks, FreeResource drops one.
#pragma once

#include <quarrin/anim_view.h>
#include <quarrin/audio_lib.h>
#include <telbor/input_control.h>
#include <telbor/messages.h>
#include <telbor/moniker.h>
#include <telbor/ptr_array.h>
#include <telbor/res_key.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

#include <atomic>

class CAccelerators;
class CAudioNotify;
class CCarryHandler;
class CCursorHandler;
class CDataStore;
class CDrawDib;
class CElement;
class CGdiBrushCache;
class CGdiFontCache;
class CGdiPenCache;
class CIdleHandler;
class CKeyboardHandler;
class CMessageQueue;
class CMouseHandler;
class CResKey;
class CResKeyMap;
class CRootElement;
class CTimeHandler;
class CTree;
class CViewElement;

// The pending-work flags of a scene.
enum : UINT {
  SCENE_PENDING_CLOCK = 0x1,   // the time handler's clock must advance
  SCENE_PENDING_QUEUEA = 0x2,  // queue A holds messages
  SCENE_PENDING_QUEUEB = 0x4,  // queue B holds messages
  SCENE_PENDING_ANIM = 0x8,    // animations run
};

class TELBOR_API CScene : public CAnimView, public CTelborBaseObj {
 public:
  static constexpr UINT kNameSize = 128;
  static constexpr UINT kStorePathSize = 256;

  // The new scene of the moniker's creation function, its view initialised on
  // the frame window; nullptr after the errors (with their retries) are reported.
  static CScene* Create(CMoniker* moniker, LPARAM param, CMoniker* previous);

  explicit CScene(LPCWSTR name);
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  // ---- virtual operations, in slot order (after the view's) ----
  ~CScene() override;
  UINT GetClassID() const override;
  // OnAnimNotify with the element of the object's draw part.
  void OnNotify(CAnimObj* obj, UINT a, UINT b, UINT c) override;
  virtual BOOL OnCreateScene();
  // Binds key 0 to the moniker's base name + ".KVD" on the title's search path.
  virtual BOOL OnSetupResKeys();
  virtual BOOL OnLoadResources();
  virtual BOOL OnInitScene();
  virtual void OnStartScene();
  virtual void OnCloseScene();
  virtual UINT OnCommand(UINT id, LPARAM lParam);
  // FALSE stops the idle handler.
  virtual BOOL OnIdle(UINT count, UINT time);
  // Restarts the idle countdown.
  virtual void OnInput(UINT command, int x, int y, void* param);
  // Queue entries, WM_COMMAND and the games' messages.
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void OnPaint(HDC hdc, RECT& rect);
  // id: the element whose script notified (as an LPARAM), or the draw part's
  // own id when it names no element.
  virtual void OnAnimNotify(LPARAM id, UINT a, UINT b, UINT c);
  virtual void OnSize(UINT cx, UINT cy);

  // ---- life ----
  // FALSE leaves the scene half built; its destructor frees what exists.
  BOOL Open();
  void Close(BOOL destroy);
  // Posts LWM_OPENSCENE; the switch happens when the frame window handles it.
  void Transfer(CMoniker* moniker, LPARAM param);
  // The pending-work flags left after the steps (0 while paused).
  UINT Service();

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // ---- posting and handlers ----
  void Post(UINT msg, WPARAM wParam, LPARAM lParam);
  void PostAudio(UINT msg, WPARAM wParam, LPARAM lParam);
  void PushAccelerators(BOOL passOn);
  void PopAccelerators();
  void SetAccelCommand(UINT key, UINT command, UINT modifiers, LPARAM lParam);
  void DeleteAccelCommand(UINT key, UINT modifiers);
  void Enable(BOOL enable);
  void PauseElements(BOOL pause);
  // A new input control (it joins the scene's list itself); nullptr when out of memory.
  CInputControl* CreateInputControl(enumINPUTMODE mode, void* param);
  // Enable on every input control of the scene.
  void EnableInputControls(BOOL enable);
  CInputControlArray& GetInputControls() { return inputControls; }
  BOOL IsElement(CElement* element) const;
  CViewElement* ElementFromPoint(POINT& pt) const;

  // ---- coordinates ----
  void MapWindowToScenePoints(POINT* pts, UINT n) const;
  void MapSceneToWindowPoints(POINT* pts, UINT n) const;

  // ---- text and stores ----
  // The string of the scene's module (the program for a function moniker).
  UINT LoadStringW(UINT id, WCHAR* buf, UINT size);
  int MsgBox(UINT id, UINT flags);
  CDataStore* GetUserDataStore();
  CDataStore* GetSystemDataStore();
  void SetDataStoreName(LPCWSTR name);

  // ---- what the library's other parts call ----
  // Atomic: posts WM_NULL to the frame window when all flags were clear.
  void SetPending(UINT bits);
  void ClearPending(UINT bits);
  UINT GetPending() const { return pending.load(); }
  // Every handler drops the element (carry, browse, capture, keyboard capture).
  void CancelElement(CViewElement* element);
  // Waiting messages for the element become LWM_CANCELLED (queue B, then A).
  void CancelElementMessages(CElement* element);
  void CancelAudioNotify(CAudioNotify* notify);
  // Leaves (FALSE) or returns to (TRUE) the view's exclusive mode; nests.
  void SetExclusive(BOOL exclusive);
  void ShowPauseImage(BOOL paused);
  BOOL IsViewCovering();
  // The frame window's control-colour and palette messages; TRUE when handled.
  BOOL OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // ---- resources ----
  BOOL SetResKey(BYTE key, LPCWSTR file, LPCWSTR searchPath);
  void* LoadResourcePtr(UINT resid);
  BOOL LoadResource(UINT resid);
  void* FindResourceW(UINT resid);
  void* FindIndexedResource(UINT group, WORD index);
  void FreeResource(UINT resid);
  UINT AddResource(void* object);
  void GetDibSize(UINT resid, SIZE& size);
  UINT GetIndexedResourceID(UINT group, WORD index) const;
  UINT GetNumGroupResources(UINT group);
  UINT GetResourceSize(UINT resid) const;
  UINT GetResourceType(UINT resid) const;
  // The record type with an alias followed.
  UINT GetTargetType(UINT resid) const;
  UINT LoadResourceText(UINT resid, WCHAR* buf, UINT size);

  // ---- picture and colour ----
  BOOL SetPalette(UINT resid);
  BOOL SetBackground(UINT resid);
  BOOL SetColor(COLORREF color);
  BOOL SetPause(UINT resid);

  // ---- sound ----
  BOOL PlayAudio(UINT resid, PLAYSOUNDINFO* info);
  BOOL PlayAudio(UINT resid, BOOL giveRef, CAudioNotify* notify);
  BOOL PlayAudio(UINT resid, int loop, int a, int b, int bit0, int bit1, CAudioNotify* notify);
  void StopAudio(UINT resid);
  void StopAllAudio(BOOL waves, BOOL music, BOOL cd);

  // ---- state ----
  LPCWSTR GetName() const { return name; }
  CMoniker* GetMoniker() const { return moniker; }
  CMoniker* GetPrevMoniker() const { return prevMoniker; }
  HWND GetWindow() const { return window; }
  CTree* GetTree() const { return tree; }
  CRootElement* GetRoot() const { return root; }
  COLORREF GetColor() const { return color; }
  UINT GetPaletteId() const { return paletteId; }
  UINT GetBackgroundId() const { return backgroundId; }
  UINT GetPauseId() const { return pauseId; }
  CDrawDib* GetPauseObj() const { return pauseObj; }
  POINT GetOrigin() const { return origin; }
  BOOL IsPaused() const { return paused; }
  BOOL IsOpen() const { return open; }
  LPCWSTR GetDataStoreName() const { return storePath; }
  CKeyboardHandler* GetKeyboardHandler() const { return keyboardHandler; }
  CMouseHandler* GetMouseHandler() const { return mouseHandler; }
  CIdleHandler* GetIdleHandler() const { return idleHandler; }
  CTimeHandler* GetTimeHandler() const { return timeHandler; }
  CCursorHandler* GetCursorHandler() const { return cursorHandler; }
  CCarryHandler* GetCarryHandler() const { return carryHandler; }
  CAccelerators* GetAccelerators() const { return accelerators; }
  CMessageQueue* GetQueueA() const { return queueA; }
  CMessageQueue* GetQueueB() const { return queueB; }
  CResKeyMap* GetResKeyMap() const { return keyMap; }
  CGdiFontCache* GetFontCache() const { return fontCache; }
  CGdiBrushCache* GetBrushCache() const { return brushCache; }
  CGdiPenCache* GetPenCache() const { return penCache; }

  // The resource bit depth: 0 until a resource file that declares one is bound.
  static UINT GetResourceBitDepth();
  // Forgets the resource bit depth (tests start over with it).
  static void ResetResourceBitDepth();

 private:
  static void AnimatingProc(void* data, int animating);
  // Posts WM_NULL to the frame window: ends a blocking GetMessageW.
  void WakeLoop() const;

  WCHAR name[kNameSize];
  CMoniker* moniker;
  CMoniker* prevMoniker;
  HWND window;
  CTree* tree;
  CRootElement* root;
  COLORREF color;
  UINT paletteId;
  UINT backgroundId;
  UINT pauseId;
  CDrawDib* pauseObj;
  POINT origin;
  BOOL paused;
  BOOL open;
  BOOL closing;  // Close(TRUE) ran: the scene goes when nothing holds it
  std::atomic<UINT> pending;
  WCHAR storePath[kStorePathSize];
  CDataStore* userStore;
  CDataStore* systemStore;
  CKeyboardHandler* keyboardHandler;
  CMouseHandler* mouseHandler;
  CIdleHandler* idleHandler;
  CTimeHandler* timeHandler;
  CCursorHandler* cursorHandler;
  CAccelerators* accelerators;
  CCarryHandler* carryHandler;
  CMessageQueue* queueA;
  CMessageQueue* queueB;
  CResKeyMap* keyMap;
  CGdiFontCache* fontCache;
  CGdiBrushCache* brushCache;
  CGdiPenCache* penCache;
  CInputControlArray inputControls;
};
