/*
 * Starts the offline-submission helper as a program of its own.
 */
#include "app/SubmitHelper.h"

int main(int argc, char** argv) { return RunSubmitHelper(argc, argv); }
