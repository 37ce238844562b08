// The shared resource files as the framework loads them, the framework's
// records in a game's files, the sound dialog's labels, and a sheet of every
// picture ("content_sheet.png" in the test's folder).
#include <vtcontent/shared_content.h>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>
#include <png.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using vtcontent::FrameworkGame;

std::u16string Handheld(const std::string& host) {
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, MAX_PATH)) << host;
  return buf;
}

UINT TypeOf(UINT id) { return (id >> 16) & 0x3F; }

class SharedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pictures.Open(Handheld(std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str()));
    ASSERT_TRUE(sounds.Open(Handheld(std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str()));
  }
  CAudioLib audio{NULL};
  CResMgr pictures{NULL};
  CResMgr sounds{&audio};
};

TEST_F(SharedFiles, EveryPictureIdLoadsWithItsType) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  for (const vtcontent::ContentId& c : vtcontent::SharedPictureIds()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UINT(pictures.GetResType(c.id)), TypeOf(c.id)) << std::hex << c.id;
    void* obj = pictures.Load(c.id, NULL);
    ASSERT_NE(obj, nullptr) << std::hex << c.id;
    if (TypeOf(c.id) == RESTYPE_DIB) {
      EXPECT_NE(static_cast<CDibData*>(obj)->surface, nullptr);
    }
    if (TypeOf(c.id) == RESTYPE_GROUPEX) {
      // Every member of a set is a picture that loads.
      UINT member = 0, n = 0;
      while (pictures.GetIndexedResId(&member, c.id, n)) {
        const UINT type = UINT(pictures.GetResType(member));
        EXPECT_TRUE(type == RESTYPE_DIB || type == RESTYPE_DIBREF) << std::hex << member;
        EXPECT_NE(pictures.Load(member, NULL), nullptr) << std::hex << member;
        ++n;
      }
      EXPECT_GT(n, 0u);
    }
  }
}

TEST_F(SharedFiles, SetsHoldWhatTheirUsersCount) {
  struct Case {
    UINT id;
    UINT members;
  } cases[] = {
      {0x0A8B0051, 10},  // tally digits
      {0x0A8B005C, 13},  // bar digits, clock, fraction and thousands marks
      {0x0A8B00D9, 10},  // the code wheel's digits
      {0x0A8B00D4, 4},   // difficulty buttons: normal, pushed, disabled, checked
      {0x0A8B00D5, 4},
      {0x0A8B00D6, 4},
      {0x0A8B006A, 2},
      {0x0A8B00DC, 2},
  };
  for (const Case& c : cases) {
    UINT n = 0;
    while (pictures.GetIndexedResId(NULL, c.id, n)) ++n;
    EXPECT_EQ(n, c.members) << std::hex << c.id;
  }
  // The wheel's cells are 0x79 ... 0x82 (digits 1 to 9, then 0).
  for (UINT i = 0; i < 10; ++i) {
    UINT member = 0;
    ASSERT_TRUE(pictures.GetIndexedResId(&member, 0x0A8B00D9, i));
    EXPECT_EQ(member, 0x0A820079 + i);
  }
}

TEST_F(SharedFiles, EveryDialogFitsTheScreen) {
  for (UINT id : vtcontent::SharedDialogIds()) {
    CDibObj* dialog = static_cast<CDibObj*>(pictures.Load(id, NULL));
    ASSERT_NE(dialog, nullptr) << std::hex << id;
    tagRECT b;
    dialog->GetBounds(b, 0);
    EXPECT_GE(b.left, -120) << std::hex << id;
    EXPECT_LE(b.right, 120) << std::hex << id;
    EXPECT_GE(b.top, -160) << std::hex << id;
    EXPECT_LE(b.bottom, 160) << std::hex << id;
    EXPECT_GT(b.right - b.left, 100) << std::hex << id;
  }
  // The bar's strip: 48-pixel tiles, five across the 240-pixel screen.
  CDibData* left = static_cast<CDibData*>(pictures.Load(0x0A82004E, NULL));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->bounds.right - left->bounds.left, 48);
  // The menu, with its play button, lies between the command bar's strip
  // at the top and the one a game may ask for at the bottom: its frame is
  // seen whole with both.
  const int strip = int(left->bounds.bottom - left->bounds.top);
  for (UINT id : {0x0A8800BBu, 0x0A820009u}) {
    CDibObj* part = static_cast<CDibObj*>(pictures.Load(id, NULL));
    ASSERT_NE(part, nullptr) << std::hex << id;
    tagRECT b;
    part->GetBounds(b, 0);
    EXPECT_GE(b.top, -160 + strip) << std::hex << id;
    EXPECT_LE(b.bottom, 160 - strip) << std::hex << id;
  }
}

TEST_F(SharedFiles, EverySoundIdLoads) {
  EXPECT_EQ(sounds.GetHdrBitDepth(), 0);
  for (const vtcontent::ContentId& c : vtcontent::SharedSoundIds()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UINT(sounds.GetResType(c.id)), UINT(RESTYPE_SOUND));
    CAudioSnd* snd = static_cast<CAudioSnd*>(sounds.Load(c.id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << c.id;
    EXPECT_GT(snd->imageSize, 100u);
  }
}

// The sounds and the list that only the games load: each with its type, the
// list naming extra life, level left and warning, in that order.
TEST_F(SharedFiles, TheGamesOwnSoundRecordsLoad) {
  bool list = false;
  for (const vtcontent::ContentId& c : vtcontent::SharedGameSoundIds()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UINT(sounds.GetResType(c.id)), TypeOf(c.id)) << std::hex << c.id;
    if (TypeOf(c.id) == RESTYPE_SOUND) {
      CAudioSnd* snd = static_cast<CAudioSnd*>(sounds.Load(c.id, NULL));
      ASSERT_NE(snd, nullptr) << std::hex << c.id;
      EXPECT_GT(snd->imageSize, 100u);
      continue;
    }
    ASSERT_EQ(TypeOf(c.id), UINT(RESTYPE_GROUP)) << std::hex << c.id;
    std::vector<UINT> members;
    for (UINT member = 0; sounds.GetIndexedResId(&member, c.id, UINT(members.size()));) members.push_back(member);
    EXPECT_EQ(members, (std::vector<UINT>{0x0B850000, 0x0B850003, 0x0B850008}));
    list = true;
  }
  EXPECT_TRUE(list);
  bool levelLeft = false;
  for (const vtcontent::ContentId& c : vtcontent::SharedGameSoundIds()) levelLeft |= c.id == 0x0B850003;
  EXPECT_TRUE(levelLeft);
}

class GameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vt_content_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(GameFiles, TheFrameworksRecordsLoadFromEachGamesFiles) {
  const FrameworkGame games[] = {FrameworkGame::kNubrane, FrameworkGame::kDravolet, FrameworkGame::kMerrivane,
                                 FrameworkGame::kOlsmere, FrameworkGame::kGantrell};
  const UINT groups[] = {0x0186000A, 0x01860001, 0x01860012, 0x01860011, 0x01860010};
  const UINT preloads[] = {0x00860004, 0x00860004, 0x00860004, 0x00860004, 0x00860097};
  for (int g = 0; g < 5; ++g) {
    SCOPED_TRACE(vtcontent::GameTitle(games[g]));
    vtcontent::SlotFile main(vtcontent::kGameKey, 16), fx(vtcontent::kGameSoundKey, 0);
    // A game's own effect at index 5 of its sound file, in its group.
    kvd::Sound effect = kvd::MakePcmSound(11025, 1, 8, kvd::Bytes(400, 128));
    const uint32_t own = fx.PutSound(5, effect);
    ASSERT_TRUE(vtcontent::AddFrameworkGameRecords(main, fx, games[g], {own}));
    std::string error;
    ASSERT_TRUE(main.WriteFile(dir + "/game.kvd", &error)) << error;
    ASSERT_TRUE(fx.WriteFile(dir + "/gamefx.kvd", &error)) << error;

    CAudioLib audio(NULL);
    CResMgr m(NULL), s(&audio);
    ASSERT_TRUE(m.Open(Handheld(dir + "/game.kvd").c_str()));
    ASSERT_TRUE(s.Open(Handheld(dir + "/gamefx.kvd").c_str()));
    for (UINT id : {vtcontent::kGamePalette0, vtcontent::kGamePalette1, vtcontent::kGameTitlePicture,
                    vtcontent::kGameIntroSet, preloads[g]}) {
      EXPECT_EQ(UINT(m.GetResType(id)), TypeOf(id)) << std::hex << id;
      EXPECT_NE(m.Load(id, NULL), nullptr) << std::hex << id;
    }
    for (UINT id : {vtcontent::kGameMusic, groups[g]}) {
      EXPECT_EQ(UINT(s.GetResType(id)), TypeOf(id)) << std::hex << id;
      EXPECT_NE(s.Load(id, NULL), nullptr) << std::hex << id;
    }
    UINT member = 0;
    ASSERT_TRUE(s.GetIndexedResId(&member, groups[g], 0));
    EXPECT_EQ(member, own);
    m.Close();
    s.Close();
  }
}

TEST_F(GameFiles, ATakenIndexIsRefused) {
  vtcontent::SlotFile main(vtcontent::kGameKey, 16), fx(vtcontent::kGameSoundKey, 0);
  main.PutString(3, u"the game's own record");
  EXPECT_FALSE(vtcontent::AddFrameworkGameRecords(main, fx, FrameworkGame::kNubrane));
  kvd::Bytes image;
  std::string error;
  EXPECT_FALSE(main.Build(&image, &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

// ---- the sheet ----

// Draws obj with its origin at pixel (cx, cy) of dst, clipped to dst.
void Draw(CDibData& dst, int dstW, int dstH, CDibObj* obj, int cx, int cy) {
  if (!obj) return;
  tagRECT part;
  obj->GetBounds(part, 0);
  tagRECT clip = part;
  if (cx + clip.left < 0) clip.left = -cx;
  if (cy + clip.top < 0) clip.top = -cy;
  if (cx + clip.right > dstW) clip.right = dstW - cx;
  if (cy + clip.bottom > dstH) clip.bottom = dstH - cy;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  obj->DibBlt(&dst, cx + clip.left - dst.bounds.right, cy + clip.top - dst.bounds.bottom, clip, 0, DROP_TRANSPARENT);
}

bool WritePng(const char* path, CDibData& dib, int w, int h) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    const BYTE* src = dib.GetRow(UINT(h - 1 - y));
    for (int x = 0; x < w; ++x) {
      const unsigned p = unsigned(src[2 * x]) | unsigned(src[2 * x + 1]) << 8;
      row[size_t(x) * 3 + 0] = png_byte(((p >> 10) & 31) * 255 / 31);
      row[size_t(x) * 3 + 1] = png_byte(((p >> 5) & 31) * 255 / 31);
      row[size_t(x) * 3 + 2] = png_byte((p & 31) * 255 / 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, NULL);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

TEST_F(SharedFiles, SheetOfEveryPicture) {
  constexpr int kW = 1280, kH = 1480;
  CDibData sheet(kW, kH, 16, nullptr, Ownership::Owned);
  ASSERT_NE(sheet.surface, nullptr);
  constexpr UINT kSheetGrey = 0x8000 | (12 << 10) | (12 << 5) | 12;
  sheet.DibSet(nullptr, kSheetGrey);
  auto obj = [&](UINT id) { return static_cast<CDibObj*>(pictures.Load(id, NULL)); };
  auto member = [&](UINT set, UINT i) {
    UINT id = 0;
    return pictures.GetIndexedResId(&id, set, i) ? obj(id) : nullptr;
  };
  // Screens of 240 x 320 as the game shows them, origin at their centre.
  int screen = 0;
  auto screenAt = [&](int& cx, int& cy) {
    cx = 8 + screen % 5 * 250 + 120;
    cy = 8 + screen / 5 * 330 + 160;
    CDibObj* tile = obj(0x0A820036);
    for (int y = -160; y < 160; y += 32)
      for (int x = -120; x < 120; x += 32) Draw(sheet, kW, kH, tile, cx + x + 16, cy + y + 16);
    // The tiles end at the screen's edge.
    sheet.DibSet(UINT(cx + 120), UINT(cy - 160), 10, 320, kSheetGrey);
    ++screen;
  };
  int cx, cy;
  // Intro with one game's caption, and the plain intro.
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A82002A), cx, cy);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A82002A), cx, cy);
  Draw(sheet, kW, kH, obj(0x0A82002E), cx, cy);
  // The options dialog with all its controls, as the new-game menu places them.
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800BB), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00D0, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00D4, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00D5, 3), cx, cy);  // checked
  Draw(sheet, kW, kH, member(0x0A8B00D6, 2), cx, cy);  // disabled
  for (UINT set : {0x0A8B00D7u, 0x0A8B00D8u, 0x0A8B00D3u, 0x0A8B00D2u, 0x0A8B00DAu, 0x0A8B00DBu})
    Draw(sheet, kW, kH, member(set, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00D7, 1), cx, cy);  // pushed
  CDibData* frame = static_cast<CDibData*>(obj(0x0A820083));
  const int fw = frame->bounds.right - frame->bounds.left;
  for (int k = -1; k <= 1; ++k) {
    Draw(sheet, kW, kH, obj(k == 0 ? 0x0A82007A : 0x0A820082), cx + k * fw, cy);
    Draw(sheet, kW, kH, frame, cx + k * fw, cy);
  }
  Draw(sheet, kW, kH, obj(0x0A820009), cx, cy);
  // Sound, high scores, name entry, confirmation, pause.
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800C2), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00DE, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00DC, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00DD, 0), cx, cy);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800C7), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00E2, 0), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00E3, 0), cx, cy);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800CC), cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B00E4, 0), cx, cy);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800CD), cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8200A6), cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8700A7), cx, cy);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, obj(0x0A8800BA), cx, cy);
  // The bar over a play screen, with a level tally and the game-over picture.
  screenAt(cx, cy);
  for (int i = 0; i < 5; ++i)
    Draw(sheet, kW, kH, obj(i == 0 ? 0x0A82004E : i == 4 ? 0x0A820050 : 0x0A82004F), cx - 96 + i * 48, cy - 148);
  Draw(sheet, kW, kH, member(0x0A8B006A, 0), cx + 96, cy - 148);
  Draw(sheet, kW, kH, member(0x0A8B006B, 0), cx + 48, cy - 148);
  Draw(sheet, kW, kH, member(0x0A8B0037, 0), cx - 96, cy - 148);
  for (int i = 0; i < 2; ++i) Draw(sheet, kW, kH, member(0x0A8B005C, UINT(i == 0 ? 0 : 2)), cx - 88 + i * 10, cy - 148);
  for (int i = 0; i < 7; ++i) Draw(sheet, kW, kH, member(0x0A8B005C, UINT((i * 3) % 10)), cx - 30 + i * 10, cy - 148);
  Draw(sheet, kW, kH, member(0x0A8B0001, 0), cx - 30, cy - 60);
  Draw(sheet, kW, kH, member(0x0A8B0051, 7), cx + 44, cy - 60);
  Draw(sheet, kW, kH, member(0x0A8B00CE, 0), cx, cy - 90);
  Draw(sheet, kW, kH, member(0x0A8B0007, 0), cx, cy + 20);
  screenAt(cx, cy);
  Draw(sheet, kW, kH, member(0x0A8B0005, 0), cx, cy - 50);
  Draw(sheet, kW, kH, member(0x0A8B0003, 0), cx - 30, cy + 10);
  for (int i = 0; i < 4; ++i) Draw(sheet, kW, kH, member(0x0A8B0051, UINT(i == 0 ? 1 : i == 1 ? 2 : 5)), cx + 20 + i * 18, cy + 10);
  Draw(sheet, kW, kH, member(0x0A8B00CF, 0), cx, cy + 60);

  // Then every picture on its own, in rows.
  int x = 8, y = 8 + 2 * 330, rowH = 0;
  auto place = [&](CDibObj* o) {
    if (!o) return;
    tagRECT b;
    o->GetBounds(b, 0);
    const int w = b.right - b.left, h = b.bottom - b.top;
    if (w > 300 || h > 300) return;  // the full screens are shown above
    if (x + w > kW - 8) {
      x = 8;
      y += rowH + 6;
      rowH = 0;
    }
    Draw(sheet, kW, kH, o, x - b.left, y - b.top);
    x += w + 6;
    if (h > rowH) rowH = h;
  };
  for (const vtcontent::ContentId& c : vtcontent::SharedPictureIds()) {
    const UINT type = TypeOf(c.id);
    if (type == RESTYPE_GROUPEX) {
      for (UINT i = 0; member(c.id, i); ++i) place(member(c.id, i));
    } else if (type == RESTYPE_DIB || type == RESTYPE_DIBREF) {
      place(obj(c.id));
    }
  }
  EXPECT_LT(y + rowH, kH);
  EXPECT_TRUE(WritePng("content_sheet.png", sheet, kW, kH));
}

// The sound dialog's two choices, each lit (drawn over the panel) and unlit
// (the panel's own): each label as large as the other, and alike lit or
// unlit. A label is the box of the pixels in its colour (white lit, the
// sheet's dark ink unlit) right of the speaker.
TEST_F(SharedFiles, TheSoundDialogsChoicesAreLabelledAlike) {
  constexpr int kW = 240, kH = 320;
  CDibData screen(kW, kH, 16, nullptr, Ownership::Owned);
  ASSERT_NE(screen.surface, nullptr);
  auto obj = [&](UINT id) { return static_cast<CDibObj*>(pictures.Load(id, NULL)); };
  auto member = [&](UINT set) {
    UINT id = 0;
    return pictures.GetIndexedResId(&id, set, 0) ? obj(id) : nullptr;
  };
  auto pixel = [&](int x, int y) {
    const BYTE* row = screen.GetRow(UINT(kH - 1 - y));
    return unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
  };
  struct Label {
    int w = 0, h = 0;
  };
  // The label's box within a choice of 60 x 36 centred at view x, y -30,
  // clear of its frame and cut corners.
  auto label = [&](int viewX, bool lit) {
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 160 - 43; y < 160 - 18; ++y)
      for (int x = 120 + viewX - 30 + 20; x < 120 + viewX + 28; ++x) {
        const unsigned p = pixel(x, y);
        const int r = int(p >> 10 & 31), g = int(p >> 5 & 31), b = int(p & 31);
        const bool ink = lit ? std::min({r, g, b}) >= 28 : std::max({r, g, b}) <= 10;
        if (!ink) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    Label l;
    if (right >= 0) l = {right - left + 1, bottom - top + 1};
    return l;
  };
  Label on[2], off[2];  // unlit, lit
  for (int lit = 0; lit < 2; ++lit) {
    SCOPED_TRACE(lit ? "lit" : "unlit");
    screen.DibSet(nullptr, 0x8000);
    Draw(screen, kW, kH, obj(0x0A8800C2), 120, 160);
    if (lit) {
      Draw(screen, kW, kH, member(0x0A8B00DE), 120, 160);
      Draw(screen, kW, kH, member(0x0A8B00DF), 120, 160);
    }
    on[lit] = label(-45, lit);
    off[lit] = label(45, lit);
    EXPECT_GT(on[lit].w, 0) << "ON";
    EXPECT_GT(off[lit].w, on[lit].w) << "OFF, a letter longer";
    EXPECT_EQ(on[lit].h, off[lit].h) << "ON and OFF of one height";
  }
  EXPECT_EQ(on[0].w, on[1].w);
  EXPECT_EQ(on[0].h, on[1].h);
  EXPECT_EQ(off[0].w, off[1].w);
  EXPECT_EQ(off[0].h, off[1].h);
}

}  // namespace
