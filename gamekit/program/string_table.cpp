// The framework's entries of the program's string table. Compiled into every
// program that links the framework (an interface source of the library), so
// that each program registers them as its own.
#include <gamekit/game_strings.h>

#include <vt/module.h>

namespace {

const VTSTRINGRESOURCE kGameStrings[] = {
    {IDS_DEFAULT_NAME, u"IOU"},
    {IDS_BAD_LEVEL_PACK, u"The level file %s cannot be used (level %d)."},
};
const VTMODULERESOURCES kGameResources = {kGameStrings, UINT(sizeof(kGameStrings) / sizeof(kGameStrings[0])),
                                          nullptr, 0, nullptr, 0};
VT_MODULE_RESOURCES(kGameResources);

}  // namespace
