/// @file
/// The event loop of the calling thread. Every thread that creates windows
/// runs one: run() until the thread's windows are done, or processEvents (in
/// zor/gui_testing.h) for a bounded time.
#pragma once

namespace zor::gui {
/// Runs the calling thread's event loop until quit() is called on this thread
/// or a wmQuit event posted to one of its windows arrives.
void run();
void quit();
/// True when the X11 backend is in use (false: headless).
bool isX11Backend();
}  // namespace zor::gui
