// The program's entry of every game: main hands its arguments to the title
// the program's file made (GameProgramMain). Linked into the game programs
// (the gamekit_main library), not into the tests, which have their own main.
#include <gamekit/game_title.h>

int main(int argc, char** argv) { return GameProgramMain(argc, argv); }
