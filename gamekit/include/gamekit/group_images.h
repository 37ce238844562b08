// The pictures of a resource group, member by member, for a game piece that
// draws them itself (a level's tiles): each picture member loaded with a
// reference of its own, and each freed again.
#pragma once

#include <windows.h>

class CDibData;
class CScene;

// The group checked, then its first members (at most count and room; a
// member that is no picture stays null) loaded into images. Answers the
// group's member count, or -1 when there is no scene or the group does not
// load (images untouched).
int LoadGroupImages(CScene* scene, UINT group, int count, CDibData** images, int room);

// Each loaded image of the group gives its reference back; every slot of
// images ends null.
void FreeGroupImages(CScene* scene, UINT group, CDibData** images, int room);
