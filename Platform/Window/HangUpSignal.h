#pragma once
// A hang-up (the terminal closed, the session ended) asks the program to end
// as a termination request does. SDL turns SIGINT and SIGTERM into its quit
// event, which the loop and an open message box take as the system close,
// but leaves SIGHUP to end the program at once, in the middle of a save. So
// SIGHUP is passed on as SIGTERM: the same quit event, the same end.
namespace Platform::Window {

// Installs the hand-on, unless SIGHUP is already handled or ignored (as under
// nohup). While nothing handles SIGTERM (SDL is down) a hang-up ends the
// program as it would without it. Process-wide; later calls change nothing.
void PassHangUpToTermination();

}  // namespace Platform::Window
