// quarv: the graphical program.
int main() { return 0; }
