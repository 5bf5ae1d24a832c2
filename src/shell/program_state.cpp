/*
 * Holds the single ProgramState object that the program's screens share.
 */
#include "shell/program_state.hpp"

ProgramState Program;
