/*
 * Program entry; the result of run becomes the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return sr::app::run(argc, argv); }
