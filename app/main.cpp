// kvdos: the program's entry point. Arguments are ignored.
int main(int, char**) { return 0; }
