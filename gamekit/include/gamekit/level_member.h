// What a game's level reader says about a level beside its record: which
// member of the pack's level group a level id is (the number its refusals
// name), and a refusal written on the debug output.
#pragma once

#include <windows.h>

#include <string>

class CScene;

// The member of the scene's resource group that the id is; -1 when it is
// none of them or there is no scene.
int GroupMemberOf(CScene* scene, UINT group, UINT id);

// The text (ASCII) on the debug output, as OutputDebugStringW says it.
void DebugOutText(const std::string& text);
