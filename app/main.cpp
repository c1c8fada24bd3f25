// kvdos: the program's entry point. Arguments are ignored.
#include "app/startup.h"

int main(int, char**) { run_program(); }
