#pragma once
// Keeps other programs out of this one's memory, where the plain report and the key pass
// through. Plain C++; each operating system has its own implementation.

namespace zorq::platform {

// Keeps the process from leaving a core file and from being attached to or read by a
// debugger of the same user. Called once at program start.
void KeepProcessPrivate();

}  // namespace zorq::platform
