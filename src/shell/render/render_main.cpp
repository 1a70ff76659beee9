// quarv-render: the batch command line.
int main() { return 0; }
