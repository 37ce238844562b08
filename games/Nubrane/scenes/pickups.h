// The pickups of a Nubrane level (extinguisher, medikit, automatic spray) and
// the water cooler: tile objects taken from the game block's pools and
// placed by the level map.
//
// A pickup (the framework's TPickup) offers its event to whoever walks into
// its cell (only the hero can while it is present); taken, it hides, is no
// longer present and goes back to its own pool at once, so its cell is open
// to everyone.
//
// The cooler spills its water when the hero walks in; a roaming flame that
// touches the puddle asks UseOnce, which puts out eleven flames and shows
// the water drying up on the way.
#pragma once

#include <gamekit/tile_object.h>
#include <windows.h>

class CESprite;

// The three pickups' drawing level.
constexpr int kPickupLevel = 500;

// Refills the water (tile type 129).
class CExtinguisher : public TPickup<CExtinguisher> {
 public:
  static constexpr UINT kSpriteSet = 0x008B00C8;
  explicit CExtinguisher(CElement* parent) : TPickup(parent, kSpriteSet, kPickupLevel) {}
  int GetEvent() const override;
  UINT GetNormalPicture() const override { return 0x008200C9; }
  UINT GetHighlightPicture() const override { return 0x008800CB; }
  TObjectPool<CExtinguisher>* GetPool() const override;
};

// Refills the health (tile type 130).
class CMedikit : public TPickup<CMedikit> {
 public:
  static constexpr UINT kSpriteSet = 0x008B00CC;
  explicit CMedikit(CElement* parent) : TPickup(parent, kSpriteSet, kPickupLevel) {}
  int GetEvent() const override;
  UINT GetNormalPicture() const override { return 0x008200CD; }
  UINT GetHighlightPicture() const override { return 0x008800CF; }
  TObjectPool<CMedikit>* GetPool() const override;
};

// Makes the hero spray on his own for about 30 s (tile type 131).
class CAutoShoot : public TPickup<CAutoShoot> {
 public:
  static constexpr UINT kSpriteSet = 0x008B00D0;
  explicit CAutoShoot(CElement* parent) : TPickup(parent, kSpriteSet, kPickupLevel) {}
  int GetEvent() const override;
  UINT GetNormalPicture() const override { return 0x008200D1; }
  UINT GetHighlightPicture() const override { return 0x008800D3; }
  TObjectPool<CAutoShoot>* GetPool() const override;
};

// The water cooler (tile type 128). Its present mark means still full.
class CWaterCooler : public CTileObject {
 public:
  static constexpr int kLevel = 500;
  static constexpr UINT kSpriteSet = 0x008B001A;
  static constexpr UINT kWaterSet = 0x008B0021;
  static constexpr int kWaterLevel = 300;
  static constexpr int kMaxUses = 11;  // flames one puddle puts out
  static constexpr UINT kFull = 0x0088001E;
  static constexpr UINT kSpilled = 0x0088001F;
  static constexpr UINT kFullHighlight = 0x00880020;
  static constexpr UINT kSpillSound = 0x01850004;

  explicit CWaterCooler(CElement* parent);
  ~CWaterCooler() override;

  // The base, then the water sprite (a hidden child); FALSE without it.
  BOOL OnInit() override;

  // FALSE without the water sprite; the water sprite joins the cooler, no
  // uses yet, the full picture.
  BOOL OnPlaced(int col, int row) override;
  void OnUnhighlight() override;
  void OnHighlight() override;
  // While full: spills (the water sprite's spill script); the actor is not
  // asked anything.
  void OnEnter(CTileActor* actor) override;
  // TILE_EV_REMOVE: hidden, not present, back in the cooler pool (TRUE).
  BOOL OnEvent(int event) override;

  // A flame touched the water: TRUE for the first eleven (the water shows
  // its level), FALSE after.
  BOOL UseOnce();

  CESprite* GetWaterSprite() const { return water; }
  int GetUses() const { return uses; }

 private:
  CESprite* water;  // the spilled water, a child of the cooler
  int uses;
};
