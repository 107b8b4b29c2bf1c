// durevo-desktop SCRIPT: runs a scenario on the simulated desktop with the
// program, printing what a person would see; see docs/scenarios.md.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/desktop/script.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
sim::ResourceSet ProgramResources();

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--reference") {
        // The language's reference for docs/scenarios.md, one section's table.
        std::cout << LanguageReference(argv[2]);
        return 0;
    }
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: durevo-desktop SCRIPT\n"
                     "       durevo-desktop --reference machine|copies|others|user|expectations\n"
                     "Plays the scenario SCRIPT on the simulated desktop with the program and prints\n"
                     "what a person would see. Exit status: 0 when every expectation held, 1 when\n"
                     "one did not, 2 when the script cannot be run. See docs/scenarios.md.\n";
        return argc == 2 ? 0 : kScriptError;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "durevo-desktop: cannot read " << argv[1] << "\n";
        return kScriptError;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunScript(argv[1], text.str(), sim::Program{&WinMain}, ProgramResources(), std::cout);
}
