// CDirector: the serial sequence every cut-scene and flow step of a game
// scene runs on, with the named sprite tracks that sprite actions play on.
//
// A track is a sprite of the scene that sequences borrow by key: a sprite
// action finds or makes the track's sprite and plays its own script on it;
// when the run ends, every borrowed track gets its own script back, and a
// sprite the director made for a track without a script of its own is
// deleted. While a run is in progress the director listens to the scene's
// mouse handler, and a double tap anywhere aborts the run (unless the run is
// marked not to abort).
#pragma once

#include <gamekit/sequence.h>

#include <telbor/connector.h>

#include <quarrin/anim_script.h>

#include <windows.h>

class CESprite;

struct DIRECTORTRACK {
  int key;               // unique in the table
  int level;             // the track's own drawing level
  UINT resId;            // the track's own sprite set; ~0 none
  QUEUEMSG** script;     // the track's own script (not owned); NULL none
  UINT count;            // its records
  CESprite* sprite;      // what plays on the track; NULL none
  BOOL touched;          // a sequence played on the track during this run
  BOOL directorSprite;   // the director made the sprite (and deletes it)
};

class CDirector : public CSerialSequence, public CClientConnector {
 public:
  // director NULL: the director is its own. Every scene uses (1, 1, NULL).
  CDirector(UINT capacity, int endMode, CDirector* director);
  // Frees the tracks (their sprites stay in the scene's tree).
  ~CDirector() override;

  // Makes the track table.
  BOOL Init() override;

  // The track of key, or NULL.
  DIRECTORTRACK* FindTrack(int key) const;
  // Finds or makes the track of key. Without a sprite and with replace, a
  // sprite is made under the scene's root: visible at cell 0 with start,
  // else hidden. With replace the track takes every field given; without, it
  // only takes the sprite when it has none. With start the track's own
  // script is started on its sprite. NULL when the record or the sprite
  // cannot be made.
  DIRECTORTRACK* SetTrack(int key, UINT resId, QUEUEMSG** script, UINT count, int x, int y, int level,
                          CESprite* sprite, BOOL start, BOOL replace);
  BOOL SetTrackLevel(int key, int level);
  // With start (and an id and a script) the new script starts at once.
  BOOL SetTrackScript(int key, UINT resId, QUEUEMSG** script, UINT count, BOOL start);
  // Forgets every track; their sprites stay where they are.
  void ClearTracks();
  UINT GetTrackCount() const;
  DIRECTORTRACK* GetTrack(UINT index) const;

  // A double click of any button aborts the run.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
  // Listens to the scene's mouse handler while the run lasts.
  void OnRun() override;
  // Stops listening, then gives the borrowed tracks back.
  void OnFinish() override;

 private:
  void RestoreTracks();
  static void DeleteSprite(CESprite* sprite);

  CQuickPtrArray* tracks = nullptr;  // DIRECTORTRACK*, in order of creation
  BOOL listening = FALSE;
};
