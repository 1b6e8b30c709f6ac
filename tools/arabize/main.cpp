// arabize: shapes Arabic text into the visual-order presentation forms the interface draws.
// Reads UTF-8 lines on standard input and writes each converted line, or converts one
// (possibly multi-line) text given with --text. Damaged UTF-8 comes out as U+FFFD. Lines are
// shaped one at a time and nothing is kept, so memory stays flat whatever the input size.
// On a terminal each line is answered as soon as it is read; into a file or a pipe the output
// goes out in full buffers.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>

#include "lib/arabic/char_set_control.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: arabize [--text TEXT]\n"
    "Shapes Arabic text for a left-to-right renderer.\n"
    "  (no option)   convert each line of standard input, one output line per input line\n"
    "  --text TEXT   convert TEXT, which may hold several lines\n"
    "  --help        show this help\n";

int Fail(std::string_view message) {
    std::cerr << "arabize: " << message << "\nTry 'arabize --help'.\n";
    return 2;
}

using VelkStandardArabic::CharSetControl;

void ConvertLines(std::istream& in, std::ostream& out) {
    const CharSetControl& engine = CharSetControl::GCharSetControl();
    std::string line, shaped;
    while (std::getline(in, line)) {
        // Keep a Windows line end as it came; the shaper would move the CR to the line's start.
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
        engine.Shape(line, shaped);
        out << shaped << (crlf ? "\r\n" : "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc == 1) {
        // Reading flushes the tied output: one write per line, which a terminal needs to
        // answer each line as it is typed, and which costs a system call a line elsewhere.
        if (isatty(STDOUT_FILENO) == 0) std::cin.tie(nullptr);
        ConvertLines(std::cin, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        if (argc != 2) return Fail("--help takes no other argument");
        std::cout << kUsage;
        return 0;
    }
    if (first == "--text") {
        if (argc != 3) return Fail(argc < 3 ? "--text needs a text" : "too many arguments");
        std::string shaped;
        CharSetControl::GCharSetControl().Shape(argv[2], shaped);
        std::cout << shaped << '\n';
        return std::cout.good() ? 0 : 1;
    }
    return Fail("unknown argument '" + std::string(first) + "'");
}
