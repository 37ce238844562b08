/* The floor of a program's start: a C program that does nothing, built by the
   project with its own flags, which the start-up benchmark runs beside each
   game. */
int main(void) { return 0; }
