// How r7b52k-cli ends safely: standard descriptors that never become a port, no death by SIGPIPE,
// and SIGINT, SIGTERM and SIGHUP recorded so that a command holding a port can finish the frame on
// the line, give the port back its settings and say where it stopped.
#pragma once

namespace kpx::cli {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or port the
// program opens later lands there (and our prints never reach a serial line). False when
// /dev/null cannot be opened. Call first thing in main.
bool reserveStandardDescriptors();

// A reader that went away (`| head`) shows as a write error on standard output, not as death.
void ignoreBrokenPipe();

// From now on SIGINT, SIGTERM and SIGHUP only record the signal; the command asks
// interruptSignal() or polls interruptDescriptor() and ends in its own way. Safe to call again.
// False when the handlers could not be set (the signals then end the program as before).
bool installInterruptHandlers();

// 0 while no signal was recorded, otherwise the number of the first one.
int interruptSignal();

// A descriptor that becomes readable once a signal was recorded and stays readable (nobody reads
// it), for poll loops in any thread; -1 before installInterruptHandlers().
int interruptDescriptor();

// Waits up to `ms` milliseconds, less when a signal comes; true when a signal has been recorded.
bool waitUnlessInterrupted(long long ms);

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
const char* signalName(int signal);

// The exit code of a command that a signal ended: 128 plus the signal's number (130 for Ctrl+C).
constexpr int interruptedExitCode(int signal) { return 128 + signal; }

}  // namespace kpx::cli
