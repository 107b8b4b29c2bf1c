// The scenario language's entry points: a run of a script, and the reference.
#include "tools/desktop/script.h"

#include "tools/desktop/commands.h"
#include "tools/desktop/runner.h"

// Each call builds its own Runner and returns the status of its Run. The Runner is constructed
// inside the try, so an error thrown during setup also ends as one "file: error: ..." line on out
// and kScriptError.
int RunScript(const std::string& file, const std::string& text, sim::Program program, const sim::ResourceSet& resources,
              std::ostream& out)
{
    try {
        Runner runner(file, text, program, resources, out);
        return runner.Run();
    } catch (const sim::DesktopError& e) {
        out << file << ": error: " << e.what() << "\n";
        return kScriptError;
    } catch (const ScriptError& e) {
        out << file << ": error: " << e.what << "\n";
        return kScriptError;
    }
}

std::string LanguageReference(const std::string& section) { return ReferenceTable(section); }
