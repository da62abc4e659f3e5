// A program outside the tree that uses the installed package, without Zelkit::WebEngine.
#include <cstdio>
#include <fstream>
#include <string>

#include <zelkit/engines/browser.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>

namespace {
// Whether a library whose path holds `part` is mapped into this process.
bool loaded(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

int main() {
    zelkit::zParser p;
    p.setSource("<b>x</b>");
    p.setStartingAreaCode("<b>");
    const bool made = zelkit::ComponentFactory::create("Zelkit.zParser") != nullptr;
    std::printf("found %d, factory %d\n", int(p.StartingAreaCodeFound()), int(made));

    // The webengine engine is a library of its own: without it the error names what is missing.
    bool namesTheLibrary = false;
    try {
        zelkit::platform::createBrowser("webengine");
    } catch (const zelkit::Error& e) {
        namesTheLibrary = e.detail().contains("Zelkit::WebEngine");
        std::printf("webengine: %s\n", e.what());
    }
    const bool lite = zelkit::platform::createBrowser("lite") != nullptr;
    const bool noWebEngine = !loaded("WebEngine");
    std::printf("names the library %d, lite %d, Qt WebEngine not loaded %d\n", int(namesTheLibrary),
                int(lite), int(noWebEngine));
    return p.StartingAreaCodeFound() && made && namesTheLibrary && lite && noWebEngine ? 0 : 1;
}
