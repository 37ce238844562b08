// Monikers: their identity, their reference counts, and a real scene library
// (tests/scene_library) loaded, used and freed through the deferred message.

#include "machinery_fixture.h"

#include <telbor/search_path.h>

#include <dlfcn.h>
#include <limits.h>

namespace machinery {
namespace {

// Compares a moniker's reference count before and after loading, and separately asks the system's
// loader whether the library is really in the process. The last unload only posts LWM_FREELIBRARY
// to the frame window, so the tests look first at the waiting message, then call Pump to let it
// act, and then ask the loader again. Scenes opened from a library hold its moniker in the same
// way, and a test that switches scenes has to end on a TestScene and store it in the fixture's
// pointer.
constexpr const char16_t* kLibrary = u"VTSCENELIB.DLL";

// readlink writes no terminator, so the returned length bounds the string; a failed call gives an
// empty directory.
std::string LibraryHostPath() {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  std::string path(exe, n > 0 ? (size_t)n : 0);
  return path.substr(0, path.rfind('/')) + "/libvtscenelib.so";
}

// Whether the process has the scene library loaded right now.
bool LibraryLoaded() {
  // RTLD_NOLOAD answers a handle only if the library is already resident, but that handle is a new
  // reference. Without the dlclose below, the probe itself would keep the library loaded and later
  // checks would fail.
  void* handle = dlopen(LibraryHostPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

// AddRef answers the raised count, so a moniker with 3 references gives 4 here and 3 is returned.
LONG Count(CMoniker* m) {
  const LONG n = m->AddRef();
  m->Release();
  return n - 1;
}

class Moniker : public TitleTest {
 protected:
  // LWM_FREELIBRARY messages waiting for the frame window (left in place).
  int FreeLibraryPosts(WPARAM* module = NULL) {
    int n = 0;
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageW(&msg, Window(), LWM_FREELIBRARY, LWM_FREELIBRARY, PM_REMOVE)) taken.push_back(msg);
    // Posting back starts only after the queue has been emptied of these messages; done inside the
    // peek loop, each one would be found again without end. With several messages, module receives
    // the last one's wParam.
    for (const MSG& m : taken) {
      n++;
      if (module) *module = m.wParam;
      PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
    }
    return n;
  }
};

TEST_F(Moniker, TheSameSourceGivesTheSameMonikerWhateverTheCase) {
  CMoniker* a = title->CreateMoniker(kLibrary, u"CreateScene", NULL);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(title->CreateMoniker(u"vtSceneLib.dll", u"CREATESCENE", NULL), a);
  EXPECT_NE(title->CreateMoniker(kLibrary, u"OtherScene", NULL), a);
  EXPECT_TRUE(a->IsEqual(a->GetPath(), u"createscene"));
  EXPECT_FALSE(a->IsEqual(a->GetPath(), u"CreateScene2"));
  CMoniker* f = title->CreateMoniker(CreateTestScene);
  EXPECT_EQ(f, scene->GetMoniker()) << "the first scene's moniker is found again";
  EXPECT_TRUE(f->IsEqual(CreateTestScene));
  EXPECT_FALSE(a->IsEqual(CreateTestScene));
  EXPECT_EQ(a->GetClassID(), (UINT)CLASSID_MONIKER);
}

TEST_F(Moniker, ALibraryIsLoadedOnceAndFreedAfterTheLastUnload) {
  CMoniker* m = title->CreateMoniker(kLibrary, u"CreateScene", NULL);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(LibraryLoaded());
  SCENEPROC first = m->Load();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m->Load(), first);
  // One reference from before the loads and one for each of the two Load calls; the two Unload
  // calls bring it back to 1.
  EXPECT_EQ(Count(m), 3);
  EXPECT_TRUE(m->IsLoaded());
  EXPECT_TRUE(LibraryLoaded());

  m->Unload();
  EXPECT_EQ(FreeLibraryPosts(), 0);
  WPARAM module = 0;
  // Read while the library is still loaded, to be compared with the wParam of the message that the
  // last Unload posts.
  const WPARAM loadedModule = (WPARAM)m->GetModule();
  m->Unload();
  EXPECT_EQ(FreeLibraryPosts(&module), 1);
  EXPECT_EQ(module, loadedModule);
  EXPECT_FALSE(m->IsLoaded());
  EXPECT_EQ(m->GetProc(), nullptr);
  EXPECT_EQ(Count(m), 1);
  EXPECT_TRUE(LibraryLoaded()) << "freed only when the message arrives";
  Pump();
  EXPECT_FALSE(LibraryLoaded());

  // Loading again loads the library again.
  ASSERT_NE(m->Load(), nullptr);
  EXPECT_TRUE(LibraryLoaded());
  m->Unload();
  Pump();
  EXPECT_FALSE(LibraryLoaded());
}

TEST_F(Moniker, AFunctionMonikerNeverLoadsOrFreesALibrary) {
  CMoniker* f = title->CreateMoniker(CreateTestScene);
  const LONG before = Count(f);
  EXPECT_EQ(f->Load(), &CreateTestScene);
  // Load takes a reference even where there is no library to hold, so every Load needs its Unload
  // here too.
  EXPECT_EQ(Count(f), before + 1);
  f->Unload();
  EXPECT_EQ(Count(f), before);
  EXPECT_EQ(FreeLibraryPosts(), 0);
  EXPECT_EQ(f->GetModule(), nullptr);
}

TEST_F(Moniker, AFailedLoadKeepsNoReferenceAndNoLibrary) {
  struct Case {
    const char16_t* file;
    const char16_t* proc;
  };
  const Case cases[] = {
      {kLibrary, u"NoSuchProcedure"},
      {u"NOSUCHLIBRARY.DLL", u"CreateScene"},
      {kLibrary, (const char16_t*)MAKEINTRESOURCEW(3)},  // host libraries keep no ordinals
  };
  for (const Case& c : cases) {
    CMoniker* m = title->CreateMoniker(c.file, c.proc, NULL);
    ASSERT_NE(m, nullptr);
    const LONG before = Count(m);
    EXPECT_EQ(m->Load(), nullptr);
    EXPECT_EQ(Count(m), before);
    EXPECT_FALSE(m->IsLoaded());
    EXPECT_EQ(m->GetModule(), nullptr);
    // In the cases that name kLibrary the file itself can be loaded and only the procedure lookup
    // fails, so the library has to be let go again.
    EXPECT_FALSE(LibraryLoaded());
  }
  CMoniker* own = title->GetTitleMoniker();
  ASSERT_NE(own, nullptr);
  const LONG before = Count(own);
  EXPECT_EQ(own->Load(), nullptr);
  EXPECT_EQ(Count(own), before);
}

TEST_F(Moniker, AScenesLibraryStaysWhileItsScenesComeAndGoesAfterTheSwitchAway) {
  CMoniker* lib = title->CreateMoniker(kLibrary, u"CreateScene", NULL);
  CMoniker* own = title->CreateMoniker(CreateTestScene);
  ASSERT_NE(title->OpenScene(lib, 42), nullptr);
  ASSERT_NE(pScene, nullptr);
  EXPECT_EQ(pScene->GetMoniker(), lib);
  EXPECT_EQ(pScene->OnCommand(1, 0), 42u) << "the library's scene got the transfer's param";
  // This pointer leads into the library's own code, so it may be called only until the Pump that
  // frees the library; the last call comes before it.
  auto live = reinterpret_cast<int (*)()>(GetProcAddressW(lib->GetModule(), u"SceneLibraryLiveScenes"));
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live(), 1);
  // The open scene holds the second reference; it is gone once the title has switched away.
  EXPECT_EQ(Count(lib), 2);

  // Opening the same library's scene again keeps the library.
  ASSERT_NE(title->OpenScene(lib, 7), nullptr);
  EXPECT_EQ(FreeLibraryPosts(), 0);
  EXPECT_EQ(live(), 1);
  EXPECT_EQ(pScene->GetPrevMoniker(), own) << "the previous moniker of the old scene is kept";

  // Switching away frees it, from the message that follows.
  ASSERT_NE(title->OpenScene(own, 0), nullptr);
  EXPECT_EQ(live(), 0);
  EXPECT_EQ(FreeLibraryPosts(), 1);
  EXPECT_EQ(Count(lib), 1);
  EXPECT_TRUE(LibraryLoaded());
  Pump();
  EXPECT_FALSE(LibraryLoaded());
  // The switches replaced the scene the fixture pointed at, so its pointer is set to the current
  // one.
  scene = static_cast<TestScene*>(pScene);
}

TEST_F(Moniker, MakePathResolvesAgainstTheMonikersDirectory) {
  CMoniker* m = title->CreateMoniker(kLibrary, u"CreateScene", NULL);
  WCHAR folder[MAX_PATH];
  // An empty file name leaves just the directory with its closing backslash, so the expected path
  // can be joined directly.
  MakeFilePath(folder, m->GetPath(), u"");
  WCHAR out[MAX_PATH];
  m->MakePath(out, u"Data\\X.kvd");
  EXPECT_EQ(std::u16string(out), std::u16string(folder) + u"Data\\X.kvd");
}

}  // namespace
}  // namespace machinery
