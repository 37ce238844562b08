// The framework's entries in the program's string table.
#include <gamekit/game_strings.h>

#include <gtest/gtest.h>

#include <string>

TEST(GameStrings, TheDefaultNameIsInTheProgramsTable) {
  WCHAR text[32] = {};
  ASSERT_EQ(LoadStringW(NULL, IDS_DEFAULT_NAME, text, 32), 3);
  EXPECT_EQ(std::u16string(text), u"IOU");
}
