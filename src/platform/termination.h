#pragma once

#include <functional>

// Runs `handler` on the user-interface thread when the process gets SIGTERM or SIGINT, or
// the desktop session ends: the ways a Linux desktop asks a program to finish.
void OnTerminationRequest(std::function<void()> handler);
