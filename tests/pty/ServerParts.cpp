// varnel-pty is a program of its own; its protocol, replay and command-line
// parts are compiled here as well so the tests can check them directly.
#include "../../pty-server/CommandLine.cpp"
#include "../../pty-server/Frame.cpp"
#include "../../pty-server/ModeTracker.cpp"
#include "../../pty-server/Scrollback.cpp"
