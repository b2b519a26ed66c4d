// The floor of a C++ program's start: a program that does nothing, linked
// as the programs are, with the shared C++ run-time library (which the
// build keeps even though nothing here calls it). Its exec, loading and
// end are what any C++ program pays before its own work.
int main() { return 0; }
