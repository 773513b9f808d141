// Taleron: the programming software of the small programmable relays.
#include "app/Application.h"

int main(int argc, char* argv[]) { return taleron::RunApplication(argc, argv); }
