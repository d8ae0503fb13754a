// The options the desktop program answers itself, before anything needs a display.
#pragma once

namespace ce {

// Answers --help and --version: true with the exit status set when one was given (the first
// of them counts; "--" ends the options). Anything else is left to Qt and the program.
bool AnswerStartOptions(int argc, char** argv, int& status);

} // namespace ce
