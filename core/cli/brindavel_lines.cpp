// brindavel-lines: its commands for scripts (lines_commands.cpp), run with
// the environment's locale and every failure an exit status.
#include "core/platform/platform.h"
#include "lines_cli.h"

#include <exception>
#include <new>

int main(int argc, char **argv) {
  brindavel::platform::holdStandardStreams();
  brindavel::platform::keepOutputLineEnds();
  // The environment's locale, as any program; numbers are written without it.
  brindavel::platform::useEnvironmentLocale();
  try {
    return brindavel::cli::runLines(argc, argv, brindavel::cli::linesCommands());
  } catch (const std::bad_alloc &) {
    return brindavel::cli::fail(brindavel::cli::kExitOutOfMemory, "out of memory");
  } catch (const std::exception &error) {
    // A fault of the program, not of its input: said, never an abort.
    return brindavel::cli::fail(brindavel::cli::kExitSoftware,
                                std::string("internal error: ") + error.what());
  }
}
