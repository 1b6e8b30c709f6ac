// The command line of kelvora-server. Exit status: 0 done, 1 failed, 2 bad command line.
#pragma once

#include <iosfwd>

namespace kelvora {

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace kelvora
