// Gives its caller the constant 1, using no input or state.
int zkOne() { return 1; }
