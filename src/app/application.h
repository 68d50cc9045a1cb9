#pragma once

namespace quorix {

// Starts the program and runs it to its end; returns the exit status.
int run_application(int argc, char** argv);

}  // namespace quorix
