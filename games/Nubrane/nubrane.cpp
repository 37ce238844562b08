// Nubrane: the program. Its title and scene come with the game's scene.
int main() { return 0; }
