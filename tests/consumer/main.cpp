// A program outside the tree that uses the installed package.
#include <cstdio>

#include <zelkit/extract/zparser.h>
#include <zelkit/frame/component.h>

int main() {
    zelkit::zParser p;
    p.setSource("<b>x</b>");
    p.setStartingAreaCode("<b>");
    const bool made = zelkit::ComponentFactory::create("Zelkit.zParser") != nullptr;
    std::printf("found %d, factory %d\n", int(p.StartingAreaCodeFound()), int(made));
    return p.StartingAreaCodeFound() && made ? 0 : 1;
}
